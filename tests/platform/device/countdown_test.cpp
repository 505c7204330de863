#include "platform/device/countdown.h"

#include "platform/device/culture.h"

#include "date_print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace std::chrono_literals;

TEST(Countdown, ShowsTheSpanComponents) {
  struct Case {
    Micros span;
    const char* plain;
    const char* padded;
  };
  const std::vector<Case> cases = {
      {1h + 2min + 3s, "1:2:3", "01:02:03"},
      {23h + 5min + 9s, "23:5:9", "23:05:09"},
      {24h - 300ms, "23:59:59", "23:59:59"},  // seconds truncate, never round up
      {59s + 900ms, "0:0:59", "00:00:59"},
      {0s, "0:0:0", "00:00:00"},
      {24h, "0:0:0", "00:00:00"},  // whole days are not part of the text
      {25h + 1s, "1:0:1", "01:00:01"},
      {-500ms, "0:0:0", "00:00:00"},
      {-(1min + 5s), "0:-1:-5", "00:-01:-05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(countdown_text(c.span), c.plain) << c.span.count();
    EXPECT_EQ(countdown_text_padded(c.span), c.padded) << c.span.count();
  }
  const SpanParts p = span_parts(49h + 3min);
  EXPECT_EQ(p.days, 2);
  EXPECT_EQ(p.hours, 1);
  EXPECT_EQ(p.minutes, 3);
}

// A wait stored as text loses the claim's fraction of a second, so the countdown just after a
// claim reads 23:59:59, not a full day (which would show as 0:0:0).
TEST(Countdown, StartsBelowADayRightAfterAStoredClaim) {
  DateTime claimed{2026, 3, 1, 10, 0, 0, 400'000};
  for (Culture c : {Culture::en_US, Culture::en_GB, Culture::de_DE}) {
    const auto due = parse_general(format_general(claimed + 1440min, c), c);
    ASSERT_TRUE(due.has_value()) << culture_name(c);
    EXPECT_EQ(countdown_text(*due - claimed), "23:59:59") << culture_name(c);
    EXPECT_EQ(countdown_text(*due - (claimed + 1h + 2min + 3s)), "22:57:56") << culture_name(c);
  }
}
