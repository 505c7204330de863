// The start of play in the gameplay scene: the HUD's first showing reports it through the relay.
#include "platform/services/analytics.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::done;
using test_support::GameSession;

// The names logged since the mark, the level-up event written with its level.
std::vector<std::string> events_since(const GameSession& s, std::size_t mark) {
  // Indexing starts at the event count taken before the action under test, so whatever the scene
  // logged while loading is left out. A mark equal to the current size gives an empty list.
  std::vector<std::string> out;
  const auto& all = s.analytics().events();
  for (std::size_t i = mark; i < all.size(); ++i) {
    std::string name = all[i].name;
    // The size check comes before params[0] is read, and get_if gives null when the value is not a
    // 64-bit integer, so in either case the bare name is kept.
    if (name == platform::Analytics::kEventLevelUp && all[i].params.size() == 1)
      if (const auto* level = std::get_if<std::int64_t>(&all[i].params[0].value)) name += "@" + std::to_string(*level);
    out.push_back(name);
  }
  return out;
}

// Kept as a std::string so the expected lists can append the level with +, as in kLevelUp + "@0".
const std::string kLevelUp = platform::Analytics::kEventLevelUp;

TEST(GameMenu, TheFirstLevelOfGroundTwoReportsEnterStartAndLevelUpInOrder) {
  GameSession s;
  s.set_pref_int("Ground_select", 2);
  s.set_pref_int("Levels_golf", 1);
  s.set_pref_int("Tut", 1);  // the tutorial done: the HUD shows as the level starts
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  EXPECT_EQ(s.event_count("game_play_enter"), 0u) << "the level list is not play";
  const std::size_t mark = s.analytics().events().size();
  ASSERT_TRUE(done(s.click("UIManager.levels(0)")));
  s.settle();
  // The whole list is compared, so an extra event or a swapped order fails as surely as a missing
  // one. Level_no1 carries the unlocked count from Levels_golf, while the start and level-up
  // events carry the zero-based index 0.
  EXPECT_EQ(events_since(s, mark),
            (std::vector<std::string>{"Level_no1", "game_play_enter", "mode_no_2_lvl_no_0_start", kLevelUp + "@0"}));
}

TEST(GameMenu, ALaterLevelReportsItsIndexAndTheListLogsTheUnlockedCountInstead) {
  GameSession s;
  s.set_pref_int("Ground_select", 1);
  s.set_pref_int("Levels_golf", 7);
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  const std::size_t mark = s.analytics().events().size();
  ASSERT_TRUE(done(s.click("UIManager.levels(3)")));
  s.settle();
  // Different numbers keep the sources apart: Levels_golf 7 gives Level_no7, Ground_select 1 gives
  // mode_no_1, and the tapped index 3 gives both lvl_no_3 and @3.
  EXPECT_EQ(events_since(s, mark),
            (std::vector<std::string>{"Level_no7", "game_play_enter", "mode_no_1_lvl_no_3_start", kLevelUp + "@3"}));
}

TEST(GameMenu, WithTheTutorialStillToComeTheStartIsReportedWhenTheHudReturns) {
  GameSession s;
  s.set_pref_int("Levels_golf", 1);
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  ASSERT_TRUE(done(s.click("UIManager.levels(0)")));
  s.settle();
  EXPECT_EQ(s.event_count("game_play_enter"), 0u);
  // Tut is not set here, so the HUD is held back after the tap. The count is still 0 once the
  // scene settles and reaches 1 within these 14 seconds.
  ASSERT_TRUE(done(s.wait(14)));
  EXPECT_EQ(s.event_count("game_play_enter"), 1u);
  EXPECT_EQ(s.event_count("mode_no_0_lvl_no_0_start"), 1u);
}

TEST(GameMenu, EveryStartOfTheSceneOnALevelIsAStartOfPlay) {
  GameSession s;
  s.set_pref_int("Levels_golf", 2);
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  ASSERT_TRUE(done(s.click("UIManager.levels(1)")));
  // A restart loads the scene again on the same level.
  ASSERT_TRUE(s.script("click UIManager.pasuebtn\nclick UIManager.restartbtn\nwait 5"));
  // One start comes from the tap on the list and one from the restart, which needs no second tap.
  // Both name index 1.
  EXPECT_EQ(s.event_count("game_play_enter"), 2u);
  EXPECT_EQ(s.event_count("mode_no_0_lvl_no_1_start"), 2u);
}

}  // namespace
