/*
 * On start, turns on the game menu, publishes itself as instance, and hides the cutscene object if
 * its stored flag is 1.
 */
#include "scripts/play/stop.h"

#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "scripts/screens/UIManager.h"

namespace game {

stop::stop() { publish_field("cutscene", &cutscene); }

void stop::start() {
  UIManager::instance->gameMenu->set_active(true);
  instance = this;
  if (platform::Store::of(engine()).get_int("cutscene") == 1) cutscene->set_active(false);
}

}  // namespace game
