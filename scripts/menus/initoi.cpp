/*
 * Starts a task that waits `kWaitSeconds` and then loads the "splashscreen" scene.
 */
#include "scripts/menus/initoi.h"

#include "platform/engine/engine.h"

namespace game {

void initoi::start() { start_task(hand_over()); }

platform::Task initoi::hand_over() {
  co_await platform::wait(kWaitSeconds);
  engine().load_scene("splashscreen");
}

}  // namespace game
