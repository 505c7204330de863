#pragma once
// Playing shots on a level of the real gameplay scene, through the pointer, as a player would.
// The solver searches with it and the solution test replays with it, so a recorded solution is
// played frame for frame as it was found.
#include "platform/math/math.h"
#include "scenes/levels.h"
#include "harness/recording.h"
#include "harness/session.h"
#include "scripts/play/GameStatus.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// Opens the gameplay scene's level list, presses the button of level `index` and waits until the
// ball can be aimed: the loading cover gone, the step tutorial skipped, the opening message
// confirmed, the level's cutscene or camera hand-over over, and the intro camera of level index
// 3 dismissed by a press away from the ball. The levels must be unlocked ("Levels_golf").
harness::Step start_level(harness::Session& session, int index);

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
Replay play_shots(harness::Session& session, const std::vector<scenes::Shot>& shots);

// start_level and play_shots in a fresh session (fresh saved state, every level unlocked).
Replay replay_level(int index, const std::vector<scenes::Shot>& shots);

// A level's solution is also kept as the recording of its replay_level, which carries its own
// frame steps and pointer events and so plays the same whatever the timing of whoever replays it.
std::filesystem::path solution_recording_path(const std::filesystem::path& assets, int index);

struct RecordedLevel {
  Replay replay;
  harness::Recording recording;
};

// replay_level, recorded from the session's start to the level complete (or wherever it stopped).
RecordedLevel record_level(int index, const std::vector<scenes::Shot>& shots);

// The level file's content as JSON, its layout aside, hashed: a solution's recording notes it and
// is stale once the file holds anything else (a moved wall, other shots), even where the old play
// would still happen to hole.
std::string level_content_hash(const std::string& level_file_text);

// Records the shots the level file holds, noting the level and its content hash. Throws
// AssetError when the level file cannot be read.
RecordedLevel record_solution(const std::filesystem::path& assets, int index);

enum class RecordingVerdict { good, missing, refused, stale, other_level, does_not_replay, not_complete };

struct RecordingCheck {
  RecordingVerdict verdict = RecordingVerdict::good;
  std::string detail;  // what was wrong, for a person
  bool good() const { return verdict == RecordingVerdict::good; }
};

// Whether `recording` is the play of this level file: noted for this level and content, and
// replayed to the same trajectory ending with this level complete.
RecordingCheck check_recording(int index, const std::string& level_file_text, const harness::Recording& recording);
// The same for the files under `assets`; a missing or refused recording says so.
RecordingCheck check_solution_recording(const std::filesystem::path& assets, int index);

}  // namespace harness
