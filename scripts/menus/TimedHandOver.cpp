/*
 * Starts a task that waits `kWaitSeconds` and then loads the scene named at construction.
 */
#include "scripts/menus/TimedHandOver.h"

#include "platform/engine/engine.h"

namespace game {

void TimedHandOver::start() { start_task(hand_over()); }

platform::Task TimedHandOver::hand_over() {
  co_await platform::wait(kWaitSeconds);
  engine().load_scene(next_scene_);
}

}  // namespace game
