// The demo walks from a fresh launch through the road and the menus to every level, plays it with
// its recorded shots through taps and pointer gestures, and comes back to the main menu.
#include "scenes/levels.h"
#include "harness/demo.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

namespace {

// The balance the main menu gives a new player.
constexpr int kStartingCoins = 300;

TEST(Demo, EveryLevelCompletesWithItsRecordedShotsReachedThroughTheMenus) {
  const auto files = scenes::read_level_files();
  std::vector<std::string> lines;
  harness::DemoResult result;
  {
    test_support::GameSession s;
    result = harness::play_demo(s, files, [&](const std::string& l) { lines.push_back(l); });
    // Started locked but for the first; each completion unlocked the next, the last one more.
    EXPECT_EQ(s.pref_int("Levels_golf"), 21);
    EXPECT_EQ(s.pref_int("privacy"), 1) << "the notice was accepted on the way";
    EXPECT_EQ(s.pref_int("open"), 1) << "the profile was confirmed";
    EXPECT_EQ(s.scene(), "main menu");
    EXPECT_TRUE(s.can_tap("MenuManager.PlayBtnClick()")) << "nothing left over the main menu";
    EXPECT_EQ(s.event_count("Play_Button_Clicked"), files.size());
    EXPECT_EQ(s.event_count("golf_ball_selection_0"), files.size()) << "the free ball equipped each time";
  }
  std::string transcript;
  for (const auto& l : lines) transcript += l + "\n";
  ASSERT_EQ(result.levels.size(), files.size()) << transcript;
  int coins = kStartingCoins;
  for (const auto& l : result.levels) {
    SCOPED_TRACE(l.index);
    EXPECT_TRUE(l.completed) << l.result;
    EXPECT_GE(l.shots_used, 1);
    EXPECT_LE(l.shots_used, l.shots_allowed);
    coins += files[static_cast<std::size_t>(l.index)].levelreward;
    EXPECT_EQ(l.coins, coins) << "each completion pays the level's reward";
  }
  EXPECT_TRUE(result.all_completed()) << transcript;
  EXPECT_EQ(lines.back().rfind("demo: 20 of 20 levels completed", 0), 0u) << transcript;
}

}  // namespace
