// The search going on after shots already played, the verdict on a first shot, and the player
// model of the difficulty curve, on the shipped levels.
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
      {"level 20: left into the first lava lane", 19, {340, 0.62f}, FirstShotVerdict::cannot_finish, 0},
      {"level 20: past the first lane into the second", 19, {8, 0.75f}, FirstShotVerdict::cannot_finish, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto level = shipped(c.index);
    const harness::FirstShotResult r = harness::after_first_shot(level, c.index, c.first, narrow());
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(r.shots, c.shots);
    // The lava ends the level at once, whatever a search after it could do.
    if (c.verdict == FirstShotVerdict::cannot_finish) {
      EXPECT_EQ(harness::replay_level(c.index, {c.first}).status, game::GameStatus::Failed);
    }
  }
}

TEST(Player, AThumbWithoutErrorPlaysThePlanAsItIs) {
  harness::PlayerOptions steady;
  steady.thumb = {0, 0};
  for (int index : {0, 19}) {
    SCOPED_TRACE(index);
    const auto level = shipped(index);
    const harness::PlayerRound r = harness::play_as_player(level, index, 7, steady);
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.shots, static_cast<int>(level.solution.size()));
  }
}

TEST(Player, AfterAMissItAimsAgainFromTheBallAndTheSameSeedPlaysTheSameRound) {
  // A shaky thumb on level 1 misses the hole in one; a miss must be followed by a shot that
  // goes on from where the ball lies, not by the plan's shot from the tee.
  harness::PlayerOptions shaky;
  shaky.thumb = {8, 0.25f};
  const auto level = shipped(0);
  int holed_after_a_miss = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const harness::PlayerRound r = harness::play_as_player(level, 0, seed, shaky);
    EXPECT_EQ(r.error, "");
    EXPECT_LE(r.shots, level.shotCount);
    if (r.finished && r.shots > 1) ++holed_after_a_miss;
    const harness::PlayerRound again = harness::play_as_player(level, 0, seed, shaky);
    EXPECT_EQ(again.shots, r.shots);
    EXPECT_EQ(again.finished, r.finished);
  }
  EXPECT_GT(holed_after_a_miss, 0);
}

TEST(Player, TheLastLevelPunishesAThumbThatTheFirstForgives) {
  const auto share = [](int index) {
    const auto level = shipped(index);
    int finished = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) finished += harness::play_as_player(level, index, seed).finished;
    return finished;
  };
  // Of ten rounds: nearly all on the first, not many more than half on the last.
  EXPECT_GE(share(0), 9);
  EXPECT_LE(share(19), 6);
}

}  // namespace
