// `minigolf solve --check` and `--record` on a copy of the assets: an edited level file or a lost
// recording fails the check with the command that renews it, and `--record` renews it unless the
// shots no longer hole. `--report` repeats itself.
#include "scenes/levels.h"
#include "harness/solution_replay.h"
#include "tests/app/command_run.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using app_test::CommandRun;
using app_test::run_minigolf;

void edit_level(const fs::path& assets, int index, const std::function<void(nlohmann::json&)>& edit) {
  const fs::path file = scenes::level_path(assets, index);
  nlohmann::json doc;
  std::ifstream(file) >> doc;
  edit(doc);
  std::ofstream(file, std::ios::trunc) << doc.dump(2) << "\n";
}

// The command reads its assets from MINIGOLF_ASSETS_DIR while the test runs.
class SolveCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    assets_ = test_support::own_temp_path("solve-assets");
    fs::remove_all(assets_);
    fs::copy(scenes::assets_dir(), assets_, fs::copy_options::recursive);
    setenv("MINIGOLF_ASSETS_DIR", assets_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MINIGOLF_ASSETS_DIR");
    fs::remove_all(assets_);
  }
  fs::path assets_;
};

bool says(const CommandRun& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

TEST_F(SolveCommand, AStaleOrMissingRecordingFailsTheCheckUntilReRecorded) {
  edit_level(assets_, 0, [](nlohmann::json& d) { d["levelreward"] = d["levelreward"].get<int>() + 5; });
  fs::remove(harness::solution_recording_path(assets_, 1));

  CommandRun r = run_minigolf("solve --check --level 1 --level 2 --jobs 2");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(says(r, "level 1: complete")) << r.out;  // the shots still hole, the recording is what is stale
  EXPECT_TRUE(says(r, "level 1: recording")) << r.out;
  EXPECT_TRUE(says(r, "STALE: the level file changed")) << r.out;
  EXPECT_TRUE(says(r, "run `minigolf solve --record --level 1`")) << r.out;
  EXPECT_TRUE(says(r, "MISSING")) << r.out;
  EXPECT_TRUE(says(r, "run `minigolf solve --record --level 2`")) << r.out;

  r = run_minigolf("solve --record --level 1 --level 2 --jobs 2");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(says(r, "level 1: recorded in " + harness::solution_recording_path(assets_, 0).string())) << r.out;
  r = run_minigolf("solve --check --level 1 --level 2");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(says(r, "level 2: " + harness::solution_recording_path(assets_, 1).string() + " replays to the level complete"))
      << r.out;
}

TEST_F(SolveCommand, RecordingShotsThatNoLongerHoleFailsNamingTheLevel) {
  edit_level(assets_, 2, [](nlohmann::json& d) { d["solution"] = {{{"heading", 180.0}, {"power", 0.4}}}; });
  const fs::path file = harness::solution_recording_path(assets_, 2);
  const auto before = fs::last_write_time(file);
  const CommandRun r = run_minigolf("solve --record --level 3");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(says(r, "level 3: not recorded")) << r.out;
  EXPECT_TRUE(says(r, "run `minigolf solve --level 3 --write`")) << r.out;
  EXPECT_EQ(fs::last_write_time(file), before) << "the old recording is left as it was";
}

// The report's table, without the progress lines whose order follows the workers.
std::string table(const CommandRun& r) {
  std::string out, line;
  for (std::istringstream in(r.out); std::getline(in, line);)
    if (line.find("rounds finish") == std::string::npos) out += line + "\n";
  return out;
}

TEST_F(SolveCommand, TheReportOfThePlayerRepeatsWhateverTheJobs) {
  const CommandRun one = run_minigolf("solve --report --level 1 --level 2 --plays 4 --jobs 1");
  ASSERT_EQ(one.code, 0) << one.out;
  EXPECT_TRUE(says(one, "4 rounds a level, seed 1")) << one.out;
  // The first level's three shots are enough for every round.
  EXPECT_TRUE(says(one, "    1      3     1  100.0%")) << one.out;
  const CommandRun two = run_minigolf("solve --report --level 1 --level 2 --plays 4 --jobs 2");
  EXPECT_EQ(table(two), table(one));
  const CommandRun other = run_minigolf("solve --report --level 1 --level 2 --plays 4 --seed 2");
  EXPECT_NE(table(other), table(one));
}

}  // namespace
