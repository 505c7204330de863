#pragma once
// The soak: many levels played in one session from a launch, by a random but repeatable player
// who strikes at random, drags the camera about, presses whatever buttons are up (pause, resume,
// restart, home, the menus, the shop, the wheel, the daily reward, the advertisements), switches
// the ad fill and sends the app to the background and back. It counts what went wrong: hook
// exceptions ("crashes") and soft locks ("stuck": a level in play whose ball cannot be struck
// again, or menus with no way on, for kStuckSeconds of game time).
#include "platform/math/math.h"
#include "scenes/levels.h"
#include "harness/session.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harness {

struct SoakOptions {
  int plays = 100;
  std::uint64_t seed = 1;
  // The recorded solutions, struck now and then so the complete screens come up too; empty: the
  // player only strikes at random.
  std::vector<scenes::LevelFile> levels;
  // A line per finding (a crash, a soft lock); may be empty.
  std::function<void(const std::string&)> line;
  // Every action of the player too, through `line`.
  bool trace = false;
};

struct StuckReport {
  int play = 0;        // 1-based
  int level = -1;      // level index, -1 when not in a level
  std::string scene;
  platform::Vec3 ball{0};
  std::string why;
};

struct SoakResult {
  int plays = 0;    // levels started and then ended or left
  int crashes = 0;  // hook exceptions and exceptions out of the player's own actions
  int stuck = 0;
  std::vector<std::string> crash_lines;  // the first few, as logged
  std::vector<StuckReport> stuck_reports;
  int shots = 0;
  int completed = 0;  // plays that ended with the level complete
  double game_seconds = 0;
  // Resident memory after the first play (all scenes built once) and at the end.
  double rss_start_mib = 0;
  double rss_end_mib = 0;
  bool ok() const { return crashes == 0 && stuck == 0; }
};

// Seconds of game time a level in play may go without a strikeable ball, and the menus without a
// level started, before it counts as stuck.
inline constexpr double kStuckSeconds = 30;
inline constexpr double kLostInMenusSeconds = 300;

// The session must be fresh (not launched); the soak unlocks every level and launches it.
SoakResult run_soak(Session& session, const SoakOptions& options);

// "soak: N plays, C crashes, K stuck, rss start A MiB end B MiB"
std::string soak_summary(const SoakResult& result);

// This process's resident set (VmRSS) in MiB, 0 when it cannot be read.
double resident_mib();

}  // namespace harness
