/*
 * Logs one formatted line per level, then checks capture order, text, counting and clearing; the
 * captured lines are global, so clearing comes first.
 */
#include "platform/device/log.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Log, CapturesEveryLevelWithItsText) {
  log::clear_captured();
  log::info("ball at {}", 3);
  log::warning("Level_complete_{}", 4);
  log::error("no such scene \"{}\"", "nowhere");
  const auto lines = log::captured();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, log::Level::info);
  EXPECT_EQ(lines[0].text, "ball at 3");
  EXPECT_EQ(lines[1].level, log::Level::warning);
  EXPECT_EQ(lines[2].text, "no such scene \"nowhere\"");
  EXPECT_EQ(log::count_containing("Level_complete_"), 1u);
  // The matching line was logged as an error, so the level filter must exclude it.
  EXPECT_EQ(log::count_containing("scene", log::Level::info), 0u);
  log::clear_captured();
  EXPECT_TRUE(log::captured().empty());
}
