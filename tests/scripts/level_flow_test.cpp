#include "tests/scripts/gameplay_fixture.h"

namespace {

using namespace gameplay_test;
using game::GameStatus;

// shots_of(9) gives 3 + 9 % 3 = 3, which is why the countdown below has three entries.
constexpr int kThreeShotLevel = 9;  // no cutscene, no tutorial

TEST(LevelFlow, ShotsCountWhenTheBallRestsAndTheLastOneOutsideTheHoleFails) {
  Session s;
  s.play(kThreeShotLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  EXPECT_EQ(s.text(s.ui().shotText), "3");
  for (const char* left : {"2", "1", "0"}) {
    EXPECT_EQ(s.status(), GameStatus::Playing);
    // The cup lies straight ahead of the spawn at +z, so a weak shot turned by 180 degrees rolls
    // away from it and cannot end the level early.
    ASSERT_TRUE(done(s.shoot(180, 0.3f)));
    ASSERT_TRUE(done(s.wait_rest()));
    EXPECT_EQ(s.text(s.ui().shotText), left);
  }
  EXPECT_EQ(s.status(), GameStatus::Failed);
  EXPECT_TRUE(s.shown(s.ui().gamefailscreen));
  // A failure leaves the index alone, so the event carries 9 itself, whereas completion events
  // carry the level plus one.
  EXPECT_EQ(s.event_count("Level_failed_9"), 1u);

  // Nothing left to count: no second failure.
  s.lm().ShotTaken();
  EXPECT_EQ(s.lm().shotCount, 0);
  EXPECT_EQ(s.event_count("Level_failed_9"), 1u);
}

TEST(LevelFlow, TheLastShotIntoTheHoleDoesNotFail) {
  Session s;
  s.play(kThreeShotLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  s.lm().shotCount = 1;
  ASSERT_TRUE(done(s.shoot(0, 1.0f)));
  ASSERT_TRUE(done(s.wait_rest()));
  EXPECT_TRUE(s.ball().iscomplete);
  EXPECT_FALSE(s.shown(s.ui().input)) << "the aim hint is back over a holed ball";
  EXPECT_EQ(s.text(s.ui().shotText), "0");
  EXPECT_EQ(s.status(), GameStatus::Playing);
  EXPECT_FALSE(s.shown(s.ui().gamefailscreen));

  // The end of the hole sequence completes the level.
  game::LevelEnd::instance->endlevelcomplete();
  EXPECT_EQ(s.status(), GameStatus::Complete);
  EXPECT_TRUE(s.shown(s.ui().gamecompletescreen));
}

TEST(LevelFlow, AFailureAfterCompletionOnlyLogsAndAsks) {
  Session s;
  s.play(1);
  s.ui().endcutscene();
  ASSERT_EQ(s.status(), GameStatus::Complete);
  s.lm().LevelFailed();
  EXPECT_EQ(s.status(), GameStatus::Complete);
  EXPECT_FALSE(s.shown(s.ui().gamefailscreen));
  EXPECT_EQ(s.event_count("Level_failed_2"), 1u);  // the index already names the next level
  EXPECT_EQ(platform::log::count_containing("Level_failed_2"), 1u);
}

// One row of the unlock table. An empty optional means the "Levels_golf" key is absent. The stored
// value grows only when it equals the index after completion: level 4 advances to 5, which matches
// a stored 5 and makes it 6, while level 2 advances to 3 and leaves the 5 as it is.
struct Completion {
  std::optional<int> unlocked_before;
  int level;
  std::optional<int> unlocked_after;
};

TEST(LevelFlow, CompletingUnlocksTheNextLevelOnlyFromTheHighestAndAlwaysPays) {
  const Completion cases[] = {
      {1, 0, 2},                   // first level, first time
      {2, 0, 2},                   // replayed: nothing new
      {std::nullopt, 0, std::nullopt},  // absent reads 0, which is not the advanced index
      {5, 4, 6},
      {5, 2, 5},
  };
  for (const Completion& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " unlocked " << c.unlocked_before.value_or(-1));
    Session s;
    if (c.unlocked_before) s.store().set_int("Levels_golf", *c.unlocked_before);
    // A balance above zero shows that the reward is added to it: level 4 pays 100 + 10 * 4 = 140,
    // giving 190.
    s.store().set_int("coins", 50);
    s.play(c.level);
    s.ui().endcutscene();

    EXPECT_EQ(s.status(), GameStatus::Complete);
    EXPECT_EQ(s.gm().currentLevelIndex, c.level + 1);
    // The default of -1 keeps a missing key from passing as a stored 0.
    if (c.unlocked_after) EXPECT_EQ(s.store().get_int("Levels_golf", -1), *c.unlocked_after);
    else EXPECT_FALSE(s.store().has("Levels_golf"));
    EXPECT_EQ(s.store().get_int("coins"), 50 + reward_of(c.level));
    EXPECT_EQ(s.text(s.ui().levelcoins), "Total Earnings :   " + std::to_string(reward_of(c.level)));
    EXPECT_TRUE(s.shown(s.ui().gamecompletescreen));
    EXPECT_EQ(s.event_count("Level_complete_" + std::to_string(c.level + 1)), 1u);
    EXPECT_TRUE(s.lm().is_invoking("delayAd"));
    // The delayed call is pending right after completion, and this wait outlasts its delay.
    ASSERT_TRUE(done(s.wait(1.05)));
    EXPECT_FALSE(s.lm().is_invoking("delayAd"));
  }
}

TEST(LevelFlow, CompletingTwicePaysTwice) {
  Session s;
  s.store().set_int("Levels_golf", 1);
  s.play(0);
  s.ui().endcutscene();
  s.ui().endcutscene();  // the other entry points change nothing once complete
  EXPECT_EQ(s.store().get_int("coins"), reward_of(0));
  // Completion moved the index to 1, so level 0 has to be opened again by number. The replay pays
  // another 100, but its advanced index 1 no longer matches the stored 2, so nothing more is
  // unlocked.
  s.open(GameStatus::Playing, 0);
  s.ui().endcutscene();
  EXPECT_EQ(s.store().get_int("Levels_golf"), 2);
  EXPECT_EQ(s.store().get_int("coins"), 2 * reward_of(0));
}

TEST(LevelFlow, CompletingWhilePausedDoesNothing) {
  Session s;
  s.play(1);
  ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
  ASSERT_EQ(s.status(), GameStatus::None);
  s.lm().LevelComplete();
  EXPECT_EQ(s.status(), GameStatus::None);
  EXPECT_FALSE(s.store().has("coins"));
  EXPECT_FALSE(s.store().has("Levels_golf"));
  EXPECT_FALSE(s.shown(s.ui().gamecompletescreen));
  EXPECT_EQ(s.gm().currentLevelIndex, 1);
}

TEST(LevelFlow, TheLastLevelOffersHomeAndARetryOpensTheList) {
  Session s;
  // The content holds 20 records, so 19 is the last valid index and completing it leaves the index
  // at 20.
  s.play(19);
  s.ui().endcutscene();
  EXPECT_EQ(s.gm().currentLevelIndex, 20);
  EXPECT_FALSE(s.shown(s.lm().nextbutton));
  EXPECT_TRUE(s.shown(s.lm().homebutton));

  // "Play on" reloads with the index one past the records: the list opens instead of a crash.
  ASSERT_TRUE(done(s.click("UIManager.NextRetryBtn")));
  s.rt.step(2);
  EXPECT_EQ(s.status(), GameStatus::None);
  EXPECT_TRUE(s.shown(s.ui().mainMenu));
  EXPECT_FALSE(s.shown(s.ui().gameMenu));
  EXPECT_FALSE(game::BallControl::instance);
  EXPECT_EQ(platform::log::count_containing("no level record 20", platform::log::Level::error), 0u);
}

TEST(LevelFlow, SpawnFillsTheTextsFromTheRecordAndTheIndex) {
  // These levels allow 3, 4 and 4 shots, and the label counts from one: 1, 8 and 20.
  for (int level : {0, 7, 19}) {
    Session s;
    s.play(level);
    EXPECT_EQ(s.text(s.ui().levelText), "Level : " + std::to_string(level + 1));
    EXPECT_EQ(s.text(s.ui().shotText), std::to_string(shots_of(level)));
    EXPECT_EQ(s.lm().shotCount, shots_of(level));
    ASSERT_TRUE(game::BallControl::instance);
    EXPECT_EQ(game::CameraFollow::instance->followTarget.get(), &s.ball().object());
    EXPECT_EQ(s.status(), GameStatus::Playing);
  }
}

TEST(LevelFlow, ABallTemplateWithoutPositiveMaxForceIsRefused) {
  auto c = course_content();
  c->Players = {ball(0)};
  Session s(c);
  s.play(1);
  EXPECT_FALSE(game::BallControl::instance);
  EXPECT_FALSE(game::CameraFollow::instance->followTarget);
  EXPECT_EQ(platform::log::count_containing("MaxForce must be above 0, found 0", platform::log::Level::error), 1u);
}

}  // namespace
