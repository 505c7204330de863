// The desktop window against the bare window (`minigolf play --bare`), each in its own
// `minigolf play` process in this run: resident memory on the main menu as it comes up, back on
// it after the ball shop (its fourteen previews drawn), and while a ball rolls on the first level
// reached through the menus; the work per frame while it rolls; the first frame. Full-screen ads close themselves once
// watched (a scripted run has nobody to press Close). Needs an X display (DISPLAY), e.g. Xvfb;
// without one the suite reports nothing and says why.
#include "bench/bench.h"
#include "scenes/levels.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

namespace {

// Runs `minigolf play` with these arguments and returns the figures it wrote.
std::optional<nlohmann::json> play_figures(const std::filesystem::path& scratch, const std::string& name,
                                           std::vector<std::string> args) {
  const auto stats = scratch / (name + ".json");
  args.insert(args.begin(), {"/proc/self/exe", "play"});
  args.insert(args.end(), {"--stats", stats.string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, "/proc/self/exe", &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (failed) return std::nullopt;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  try {
    std::ifstream in(stats);
    return nlohmann::json::parse(in);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The window scenarios of the source tree (tools/window-figures.sh plays the same).
std::filesystem::path window_scenario(const char* file) {
  return scenes::assets_dir().parent_path() / "tests" / "desktop" / file;
}

std::optional<nlohmann::json> scripted(const std::filesystem::path& scratch, const std::string& name,
                                       const std::filesystem::path& scenario) {
  return play_figures(scratch, name, {"--fresh", "--scenario", scenario.string(), "--after", "1"});
}

// A number at the path in the figures, if it is one.
std::optional<double> number(const nlohmann::json& j, std::initializer_list<const char*> path) {
  const nlohmann::json* at = &j;
  for (const char* key : path) {
    if (!at->is_object() || !at->contains(key)) return std::nullopt;
    at = &(*at)[key];
  }
  if (!at->is_number()) return std::nullopt;
  return at->get<double>();
}

}  // namespace

void run_window(Report& report, const std::filesystem::path& scratch) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    fmt::print(stderr, "bench window: skipped, no X display (DISPLAY is not set)\n");
    return;
  }
  const auto menu_scenario = window_scenario("menu_after_shop.scn"), roll_scenario = window_scenario("roll_after_menus.scn");
  const auto main_menu_scenario = window_scenario("main_menu.scn");
  if (!std::filesystem::exists(menu_scenario) || !std::filesystem::exists(roll_scenario) ||
      !std::filesystem::exists(main_menu_scenario)) {
    fmt::print(stderr, "bench window: skipped, no scenarios at {}\n", menu_scenario.parent_path().string());
    return;
  }
  std::filesystem::create_directories(scratch);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto main_menu = scripted(scratch, "main_menu", main_menu_scenario);
  const auto menu = scripted(scratch, "menu", menu_scenario);
  const auto bare = play_figures(scratch, "bare", {"--bare", "--after", "12"});
  const auto roll = scripted(scratch, "roll", roll_scenario);
  if (!main_menu || !menu || !bare || !roll) {
    fmt::print(stderr, "bench window: a window run failed (main menu {}, menu after the shop {}, bare {}, rolling {})\n",
               main_menu ? "ok" : "failed", menu ? "ok" : "failed", bare ? "ok" : "failed", roll ? "ok" : "failed");
    return;
  }
  const auto bare_rss = number(*bare, {"vmrss_mib"});
  const auto main_menu_rss = number(*main_menu, {"vmrss_mib"});
  const auto menu_rss = number(*menu, {"vmrss_mib"});
  auto roll_rss = number(*roll, {"while_ball_rolls", "vmrss_mib"});
  if (!roll_rss) roll_rss = number(*roll, {"vmrss_mib"});
  const auto add = [&](const char* name, std::optional<double> v, const char* unit) {
    if (v) report.add(name, *v, unit);
  };
  add("window.main_menu_rss_mib", main_menu_rss, "MiB");
  add("window.menu_after_shop_rss_mib", menu_rss, "MiB");
  add("window.ball_rolling_rss_mib", roll_rss, "MiB");
  add("window.bare_rss_mib", bare_rss, "MiB");
  if (bare_rss) {
    if (main_menu_rss) report.add("window.main_menu_minus_bare_rss_mib", *main_menu_rss - *bare_rss, "MiB");
    if (menu_rss) report.add("window.menu_minus_bare_rss_mib", *menu_rss - *bare_rss, "MiB");
    if (roll_rss) report.add("window.rolling_minus_bare_rss_mib", *roll_rss - *bare_rss, "MiB");
  }
  const auto work_median = number(*roll, {"while_ball_rolls", "work_ms", "median"});
  const auto work_p95 = number(*roll, {"while_ball_rolls", "work_ms", "p95"});
  const auto bare_median = number(*bare, {"work_ms", "median"});
  add("window.rolling_work_median_ms", work_median, "ms");
  add("window.rolling_work_p95_ms", work_p95, "ms");
  add("window.bare_work_median_ms", bare_median, "ms");
  add("window.bare_work_p95_ms", number(*bare, {"work_ms", "p95"}), "ms");
  if (work_median && bare_median && *bare_median > 0)
    report.add("window.rolling_work_vs_bare", *work_median / *bare_median, "ratio");
  const auto first = number(*menu, {"first_frame_ms"});
  const auto bare_first = number(*bare, {"first_frame_ms"});
  add("window.first_frame_ms", first, "ms");
  add("window.bare_first_frame_ms", bare_first, "ms");
  if (first && bare_first && *bare_first > 0) report.add("window.first_frame_vs_bare", *first / *bare_first, "ratio");
}

}  // namespace bench
