// The demo plays every level with its recorded shots through taps and pointer gestures.
#include "scenes/levels.h"
#include "scenes/scenario/demo.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

namespace {

TEST(Demo, EveryLevelCompletesWithItsRecordedShots) {
  const auto files = scenes::read_level_files();
  std::vector<std::string> lines;
  scenes::scenario::DemoResult result;
  {
    test_support::GameSession s;
    result = scenes::scenario::play_demo(s, files, [&](const std::string& l) { lines.push_back(l); });
    // Started with every level unlocked; completing the last one counts one more.
    EXPECT_EQ(s.pref_int("Levels_golf"), 21);
  }
  std::string transcript;
  for (const auto& l : lines) transcript += l + "\n";
  ASSERT_EQ(result.levels.size(), files.size()) << transcript;
  int coins = 0;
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
