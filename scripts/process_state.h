#pragma once
// What the game keeps once per process rather than per engine: the class-wide values that outlive
// a scene. A new launch in the same process (a test's second session, a replay after a play)
// starts from them as a first launch of the app would.
namespace game {

void reset_process_state();

}  // namespace game
