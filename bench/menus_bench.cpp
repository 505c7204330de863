// The menus a player walks: the wall time from a fresh launch through the start-up road and the
// menus to level 1 ready for its first shot, and of the whole demo, which walks them to every
// level; each with the game seconds it covered, so a slower frame and a longer walk tell apart.
#include "bench/bench.h"
#include "platform/device/log.h"
#include "scenes/levels.h"
#include "harness/demo.h"
#include "harness/menu_walk.h"

#include <fmt/format.h>

#include <optional>

namespace bench {

namespace {

namespace sc = harness;

struct Walk {
  double wall_s = 0;
  double game_s = 0;
};

// A fresh session each time: the first launch's notice and panels are part of the walk.
std::optional<Walk> launch_to_level1_aimable() {
  const auto t0 = std::chrono::steady_clock::now();
  sc::Session s;
  const double g0 = s.engine().time().time();
  sc::Step st = sc::launch_to_level_list(s);
  if (st) st = s.tap("UIManager.levels(0)");
  if (st) st = sc::wait_ready_to_shoot(s);
  if (!st) {
    fmt::print(stderr, "menus bench: level 1 not reached: {}\n", st.error);
    return std::nullopt;
  }
  return Walk{seconds_since(t0), s.engine().time().time() - g0};
}

}  // namespace

void run_menus(Report& report, const std::filesystem::path&) {
  platform::log::set_console_enabled(false);
  // The machine is shared: the walk keeps its best of several runs.
  constexpr int kRepeats = 5;
  std::optional<Walk> best;
  for (int i = 0; i < kRepeats; ++i) {
    const auto w = launch_to_level1_aimable();
    if (!w) return;
    if (!best || w->wall_s < best->wall_s) best = w;
  }
  report.add("menus.launch_to_level1_aimable_wall_s", best->wall_s, "s");
  report.add("menus.launch_to_level1_aimable_game_s", best->game_s, "s");
  report.add("menus.launch_to_level1_game_vs_wall", best->game_s / best->wall_s, "ratio");

  std::vector<scenes::LevelFile> files;
  try {
    files = scenes::read_level_files();
  } catch (const std::exception& e) {
    fmt::print(stderr, "menus bench: {}\n", e.what());
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  sc::DemoResult demo;
  {
    sc::Session s;
    demo = sc::play_demo(s, files, [](const std::string&) {});
  }
  const double wall = seconds_since(t0);
  int completed = 0;
  for (const auto& l : demo.levels) completed += l.completed ? 1 : 0;
  report.add("menus.demo_wall_s", wall, "s");
  report.add("menus.demo_game_s", demo.game_seconds, "s");
  report.add("menus.demo_game_vs_wall", demo.game_seconds / wall, "ratio");
  report.add("menus.demo_levels_completed", completed, "levels");
}

}  // namespace bench
