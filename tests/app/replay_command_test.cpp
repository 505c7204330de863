// `minigolf replay` on recordings from `demo --record` and `run --record`: each replays as
// recorded; a changed one is refused with the frame named, a malformed one with the line.
#include "tests/app/command_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

using app_test::CommandRun;
// A constant pointer to the shared helper, under a shorter name.
constexpr auto minigolf = app_test::run_minigolf;

// Googletest builds a new fixture for each test, so each one gets a folder of its own.
class ReplayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("minigolf-replay-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed removal does not fail the test.
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// Reads in binary so the bytes come back unchanged. A file that cannot be opened gives an empty
// string.
std::string read_all(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ReplayCommand, TheDemosTwentyLevelsRecordedReplayAsRecorded) {
  const CommandRun demo = minigolf("demo --record " + (dir_ / "demo").string());
  ASSERT_EQ(demo.code, 0) << demo.out;
  EXPECT_NE(demo.out.find("demo: 20 of 20 levels completed"), std::string::npos) << demo.out;
  // File names count from 1 with two digits, as in level-01.jsonl. The unlocked count looked for
  // is one higher, up to 21 for level 20, and its closing newline keeps 2 from matching 20.
  for (int level = 1; level <= 20; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%02d.jsonl", level);
    const fs::path file = dir_ / "demo" / name;
    ASSERT_TRUE(fs::exists(file)) << file;
    const CommandRun replay = minigolf("replay " + file.string());
    EXPECT_EQ(replay.code, 0) << replay.out;
    // Back at the main menu with the next level unlocked: this one was completed.
    EXPECT_NE(replay.out.find("levels unlocked " + std::to_string(level + 1) + "\n"), std::string::npos) << replay.out;
    EXPECT_NE(replay.out.find("replayed as recorded"), std::string::npos) << replay.out;
  }
}

TEST_F(ReplayCommand, ARecordingWithAMovedBallIsRefusedAtThatFrame) {
  const fs::path file = dir_ / "level1.jsonl";
  // The scenario is found from this source file's own path, two folders up and into scenarios, so
  // the working directory does not matter.
  const CommandRun run =
      minigolf("run " + (fs::path(__FILE__).parent_path().parent_path() / "scenarios/level1_from_list.scn").string() + " --record " +
               file.string());
  ASSERT_EQ(run.code, 0) << run.out;

  // The ball of the 30th frame that has one, a little to the side.
  std::istringstream in(read_all(file));
  std::string out, line;
  int balls = 0, frame = 0;
  while (std::getline(in, line)) {
    const auto at = line.find("\"ball\":[");
    // The count rises only on lines that hold a ball, since the left side is tested first, and it
    // equals 30 just once, so a single frame is changed.
    if (at != std::string::npos && ++balls == 30) {
      // Skips the four characters of the "f": key; stoi then stops at the first character that is
      // no digit.
      frame = std::stoi(line.substr(line.find("\"f\":") + 4));
      // The key "ball":[ is eight characters long, so at + 8 is the start of the first coordinate.
      // With at = 10 and the comma at 22, the 22 - 10 - 8 = 4 characters between them are
      // replaced.
      line.replace(at + 8, line.find(',', at) - at - 8, "1000.5");
    }
    out += line + "\n";
  }
  // Still 0 if the recording has fewer than 30 frames with a ball; the test then stops here
  // instead of replaying an unchanged file.
  ASSERT_GT(frame, 0);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
  const CommandRun replay = minigolf("replay " + file.string());
  // Exit code 1 is for a recording that was read but differs; one that cannot be read gives 2, as
  // in the next test.
  EXPECT_EQ(replay.code, 1) << replay.out;
  EXPECT_NE(replay.out.find("first difference at frame " + std::to_string(frame) + ":"), std::string::npos) << replay.out;
  EXPECT_NE(replay.out.find("does not replay as recorded"), std::string::npos) << replay.out;
}

TEST_F(ReplayCommand, AMalformedRecordingIsRefusedWithItsLine) {
  const fs::path file = dir_ / "bad.jsonl";
  std::ofstream(file) << "{\"recording\":\"minigolf\",\"format\":1}\n";
  const CommandRun replay = minigolf("replay " + file.string());
  EXPECT_EQ(replay.code, 2) << replay.out;
  EXPECT_NE(replay.out.find("bad.jsonl: line 1: field \"version\": missing"), std::string::npos) << replay.out;
}

}  // namespace
