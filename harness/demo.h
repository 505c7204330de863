#pragma once
// The headless demo: a launch, the start-up road and the menus walked to the level list, and all
// twenty levels played with their recorded solutions through the player's own input (taps on the
// menus' buttons, every shot a press-drag-release on the ball), each level reached from the main
// menu and left for it again.
#include "scenes/levels.h"
#include "harness/session.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace harness {

struct DemoLevel {
  int index = 0;
  int shots_allowed = 0;
  int shots_used = 0;
  std::string result;  // "Complete", "Failed", or what went wrong
  bool completed = false;
  std::int32_t coins = 0;  // the balance after the level
};

struct DemoResult {
  std::vector<DemoLevel> levels;
  int shots = 0;
  double game_seconds = 0;  // scaled time the whole demo took
  bool all_completed() const;
};

// What a player sees before striking: the level in play, the ball still, the aim layer and the
// HUD up, no loading cover, and the view back on the camera rig after any cutscene shot.
bool ready_to_shoot(Session& session);

// Frames until a player could strike: the level in play, the ball still, the aim layer and the HUD
// up, no loading cover and no cutscene camera; a tutorial's skip or a cutscene's ok is tapped on
// the way.
Step wait_ready_to_shoot(Session& session);

// Prints one line per shot and per level through `line`, and a summary at the end. Stops at the
// first level that is not completed: the next one stays locked.
DemoResult play_demo(Session& session, const std::vector<scenes::LevelFile>& levels,
                     const std::function<void(const std::string&)>& line);

// One level of the demo from the main menu back to it (its lines through `line`, its entry added
// to `result`); false when the demo cannot go on after it.
bool play_demo_level(Session& session, const std::vector<scenes::LevelFile>& levels, int index, DemoResult& result,
                     const std::function<void(const std::string&)>& line);

// The demo with each level recorded in `dir` (demo_recording_name): a recording replays from a
// fresh launch, so each level is its own launch from the saved state the levels before it left,
// through the start-up road and the menus, the level, and back to the main menu.
DemoResult play_demo_recorded(const SessionOptions& options, const std::vector<scenes::LevelFile>& levels,
                              const std::filesystem::path& dir, const std::function<void(const std::string&)>& line);
std::string demo_recording_name(int index);

}  // namespace harness
