// Resident memory of the desktop build: the main menu with the ball shop's fourteen previews open,
// against a level being played, each in its own `minigolf play` process in this run. Needs an X
// display (DISPLAY), e.g. Xvfb; without one the suite reports nothing and says why.
#include "bench/bench.h"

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

constexpr const char* kMenuScript = R"(pref-int privacy 1
pref-int OneTime 1
pref-int FirstSpin 1
pref-int RewardDay 7
load-scene "main menu"
call MenuManager.delayball()
wait 8
)";
constexpr const char* kLevelScript = R"(pref-int Levels_golf 1
pref-int Tut 1
load-scene gameplay
click UIManager.levels(0)
wait 8
)";

// Plays the script in a window and returns the resident MiB the window's figures report.
std::optional<double> resident_mib(const std::filesystem::path& scratch, const char* name, const char* script) {
  const auto scn = scratch / (std::string(name) + ".scn");
  const auto stats = scratch / (std::string(name) + ".json");
  std::ofstream(scn) << script;
  std::vector<std::string> args = {"/proc/self/exe", "play",    "--fresh", "--scenario", scn.string(),
                                   "--after",        "9",       "--stats", stats.string()};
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
    const auto j = nlohmann::json::parse(in);
    return j.at("vmrss_mib").get<double>();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void run_window(Report& report, const std::filesystem::path& scratch) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    fmt::print(stderr, "bench window: skipped, no X display (DISPLAY is not set)\n");
    return;
  }
  std::filesystem::create_directories(scratch);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto menu = resident_mib(scratch, "menu", kMenuScript);
  const auto level = resident_mib(scratch, "level", kLevelScript);
  if (!menu || !level) {
    fmt::print(stderr, "bench window: a window run failed (menu {}, level {})\n", menu ? "ok" : "failed",
               level ? "ok" : "failed");
    return;
  }
  report.add("window.menu_shop_14_previews_rss_mib", *menu, "MiB");
  report.add("window.gameplay_level_rss_mib", *level, "MiB");
  report.add("window.menu_vs_gameplay_rss", *menu / *level, "ratio");
}

}  // namespace bench
