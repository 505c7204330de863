// The search going on after shots already played, and the verdict on a first shot that the
// difficulty curve counts, on the shipped levels.
#include "scenes/levels.h"
#include "harness/solution_replay.h"
#include "harness/solver.h"

#include <gtest/gtest.h>

namespace {

using harness::FirstShotVerdict;
using scenes::Shot;

scenes::LevelFile shipped(int index) { return scenes::read_level_file(scenes::level_path(scenes::assets_dir(), index)); }

// A narrow search, so a test stays short: straight down the first fairway is all it needs.
harness::SolveOptions narrow() {
  harness::SolveOptions o = harness::follow_up_options();
  o.heading_step = 90;
  o.powers = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  o.refine = 0;
  return o;
}

TEST(Solver, GoesOnFromTheShotsAlreadyPlayed) {
  const auto level = shipped(0);
  const Shot weak = scenes::recorded({0, 0.3f});
  harness::SolveOptions o = narrow();
  o.start = {weak};
  const auto found = harness::solve_level(level, 0, o);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->shots.size(), 2u);
  EXPECT_EQ(found->shots.front().heading, weak.heading);
  EXPECT_EQ(found->shots.front().power, weak.power);
  EXPECT_TRUE(harness::replay_level(0, found->shots).complete());
}

TEST(Solver, NoShotsLeftAfterTheStartFindsNothing) {
  harness::SolveOptions o = narrow();
  o.start = {scenes::recorded({0, 0.3f})};
  o.max_shots = 1;
  EXPECT_FALSE(harness::solve_level(shipped(0), 0, o));
}

TEST(FirstShot, TheVerdictFollowsWhereTheShotLeavesTheLevel) {
  struct Case {
    const char* what;
    int index;
    Shot first;
    FirstShotVerdict verdict;
    int shots;  // of the line found; 0 for none
  };
  const Case cases[] = {
      {"the hole in one of level 1", 0, shipped(0).solution.front(), FirstShotVerdict::finishes, 1},
      {"short on level 1, one more down the fairway", 0, scenes::recorded({0, 0.3f}), FirstShotVerdict::finishes, 2},
      {"level 16: sideways into the lava beside the tee", 15, {90, 0.55f}, FirstShotVerdict::cannot_finish, 0},
      {"level 20: back into the lava behind the tee", 19, {180, 0.5f}, FirstShotVerdict::cannot_finish, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto level = shipped(c.index);
    const harness::FirstShotResult r = harness::after_first_shot(level, c.index, c.first, narrow());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(r.shots, c.shots);
  }
}

}  // namespace
