#pragma once
// Playing shots on a level of the real gameplay scene, through the pointer, as a player would.
// The solver searches with it and the solution test replays with it, so a recorded solution is
// played frame for frame as it was found.
#include "platform/math/math.h"
#include "scenes/levels.h"
#include "scenes/scenario/session.h"
#include "scripts/play/GameStatus.h"

#include <optional>
#include <string>
#include <vector>

namespace scenes {

// Opens the gameplay scene's level list, presses the button of level `index` and waits until the
// ball can be aimed: the loading cover gone, the step tutorial skipped, the opening message
// confirmed, the level's cutscene or camera hand-over over, and the intro camera of level index
// 3 dismissed by a press away from the ball. The levels must be unlocked ("Levels_golf").
scenario::Step start_level(scenario::Session& session, int index);

struct Replay {
  std::string error;  // a shot that could not be made or a wait that ran out; empty otherwise
  std::optional<game::GameStatus> status;
  int shots = 0;           // struck
  platform::Vec3 ball{0};  // where the ball lies after the last shot
  bool holed = false;
  bool complete() const { return error.empty() && status == game::GameStatus::Complete; }
};

// Strikes the shots in turn, each once the ball rests, and stops early when the level ends.
// After the last one it waits for the hole sequence to complete the level.
Replay play_shots(scenario::Session& session, const std::vector<Shot>& shots);

// start_level and play_shots in a fresh session (fresh saved state, every level unlocked).
Replay replay_level(int index, const std::vector<Shot>& shots);

}  // namespace scenes
