/*
 * Starts a task that waits `kWaitSeconds` and then loads the "initilize" scene.
 */
#include "scripts/menus/LoadLevel.h"

#include "platform/engine/engine.h"

namespace game {

void LoadLevel::start() { start_task(hand_over()); }

platform::Task LoadLevel::hand_over() {
  co_await platform::wait(kWaitSeconds);
  engine().load_scene("initilize");
}

}  // namespace game
