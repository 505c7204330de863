/*
 * Holds the level index and play status in one object kept across scene loads; later duplicates
 * destroy themselves.
 */
#include "scripts/play/GameManager.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace game {

GameManager::GameManager() = default;

void GameManager::awake() {
  if (singleton && singleton.get() != this) {
    engine().destroy(object());
    return;
  }
  singleton = this;
  engine().keep_across_loads(object());
}

}  // namespace game
