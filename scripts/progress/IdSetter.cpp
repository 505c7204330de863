/*
 * Copies the component's ID into the RewardManager instance, if there is one, on GetId.
 */
#include "scripts/progress/IdSetter.h"

#include "scripts/progress/RewardManager.h"

namespace game {

IdSetter::IdSetter() { publish("GetId", &IdSetter::GetId); }

void IdSetter::GetId() {
  if (RewardManager* router = RewardManager::Instance.get()) router->_ID = ID;
}

}  // namespace game
