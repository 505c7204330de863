// A play recorded in the window, with the frame steps the display really gave, replays headless
// to the same trajectory and end.
#include "tests/desktop/virtual_display.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The scenario and the sanitizer's suppression list are looked up beside this source, through the
// path the compiler was given for it.
const fs::path kHere = fs::path(__FILE__).parent_path();

struct CommandRun {
  // Stays -1 when the command could not be started, so a run that never happened cannot pass for
  // exit code 0.
  int code = -1;
  std::string out;
};

// Keeps spaces and shell characters in a path literal for popen's shell; the text itself must hold
// no single quote.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

CommandRun minigolf(const std::string& display, const std::string& args) {
  // An empty display removes DISPLAY from the child's environment, which is how the replay runs
  // headless. WAYLAND_DISPLAY goes in both cases, so a window cannot open in the desktop session
  // of whoever runs the test.
  const std::string where = display.empty() ? "-u DISPLAY" : "DISPLAY=" + display;
  const std::string cmd = "env -u WAYLAND_DISPLAY " + where + " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" +
                          quoted((kHere / "lsan.supp").string()) + " " + quoted(MINIGOLF_BINARY) + " " + args + " 2>&1";
  CommandRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  // pclose returns a wait status, not the exit code: on Linux an exit with 3 arrives as 768, and
  // WEXITSTATUS turns it back into 3.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class WindowRecording : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { skip_ = display_.start_for_suite(false); }
  void SetUp() override {
    // The skip returns before dir_ is set, and TearDown still runs, hence its check for an empty
    // path.
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    dir_ = fs::temp_directory_path() / ("minigolf-window-recording-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  static inline desktop_test::VirtualDisplay& display_ = desktop_test::VirtualDisplay::shared();
  static inline std::string skip_;
  fs::path dir_;
};

TEST_F(WindowRecording, ReplaysHeadlessToTheSameResult) {
  const fs::path file = dir_ / "window.jsonl";
  // Not a screenshot run: the window paces itself and its frames take real time.
  const CommandRun play = minigolf(display_.name(), "play --fresh --scenario " + quoted((kHere / "ball_roll.scn").string()) +
                                                        " --after 9 --record " + quoted(file.string()));
  ASSERT_EQ(play.code, 0) << play.out;
  ASSERT_NE(play.out.find("recorded"), std::string::npos) << play.out;

  std::ifstream in(file);
  std::string line;
  // A set keeps one of each value, so a play advanced by a single fixed step would leave a size of
  // 1 however many frames it had.
  std::set<double> steps;
  std::size_t ball_frames = 0;
  while (std::getline(in, line)) {
    const auto j = nlohmann::json::parse(line);
    if (j.contains("dt")) steps.insert(j["dt"].get<double>());
    if (j.contains("ball")) ++ball_frames;
  }
  EXPECT_GT(steps.size(), 10u) << "a window's frame steps vary";
  EXPECT_GT(ball_frames, 100u);

  const CommandRun replay = minigolf("", "replay " + quoted(file.string()));
  EXPECT_EQ(replay.code, 0) << replay.out;
  EXPECT_NE(replay.out.find("replayed as recorded"), std::string::npos) << replay.out;
}

std::uint64_t recorded_seed(const fs::path& file) {
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  return nlohmann::json::parse(first).at("seed").get<std::uint64_t>();
}

// A launch for play draws its seed from the system, so its draws (the first free spin) differ from
// launch to launch; a scenario run keeps the fixed seed. Either replays, since the seed is noted.
TEST_F(WindowRecording, APlayersLaunchDrawsItsSeedAndTheRecordingKeepsIt) {
  const struct {
    const char* name;
    std::string args;
  } runs[] = {
      {"first launch", "play --fresh --after 1"},
      {"second launch", "play --fresh --after 1"},
      {"scenario", "play --fresh --after 1 --scenario " + quoted((kHere / "main_menu.scn").string())},
  };
  std::vector<std::uint64_t> seeds;
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    const fs::path file = dir_ / (std::string(r.name) + ".jsonl");
    const CommandRun play = minigolf(display_.name(), r.args + " --record " + quoted(file.string()));
    ASSERT_EQ(play.code, 0) << play.out;
    seeds.push_back(recorded_seed(file));
    const CommandRun replay = minigolf("", "replay " + quoted(file.string()));
    EXPECT_EQ(replay.code, 0) << replay.out;
  }
  EXPECT_NE(seeds[0], seeds[1]);
  EXPECT_EQ(seeds[2], 1u);
}

}  // namespace
