/*
 * Checks calendar arithmetic on a broken-down date and time against a signed count of seconds.
 * Known instants fix the zero point, a table crosses the awkward boundaries, and a long walk
 * through the calendar confirms that the two conversions undo each other. The remaining tests
 * cover microseconds, which the seconds count drops, and then the validity rules and the strict
 * ISO text form.
 */
#include "platform/device/date_time.h"

#include "date_print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace std::chrono_literals;

namespace {

DateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime{y, mo, d, h, mi, s}; }

}  // namespace

TEST(DateTime, SecondsCountMatchesKnownInstants) {
  EXPECT_EQ(to_seconds(dt(1970, 1, 1)), 0);
  EXPECT_EQ(to_seconds(dt(2000, 1, 1)), 946'684'800);
  EXPECT_EQ(to_seconds(dt(2026, 3, 1, 10, 0, 0)), 1'772'359'200);
  // Instants before 1970 count downwards, so -1 has to be the last second of the previous day, in
  // both directions.
  EXPECT_EQ(to_seconds(dt(1969, 12, 31, 23, 59, 59)), -1);
  EXPECT_EQ(from_seconds(-1), dt(1969, 12, 31, 23, 59, 59));
  EXPECT_EQ(from_seconds(951'782'400), dt(2000, 2, 29));
}

TEST(DateTime, AddingSecondsCrossesDayMonthYearAndLeapBoundaries) {
  struct Case {
    DateTime from;
    std::int64_t seconds;
    DateTime to;
  };
  // No step is zero, which lets the loop derive the expected order of the two dates from the sign
  // alone. The negative steps borrow across a year and a leap day: 2024-03-01 minus 86,400 seconds
  // is February 29.
  const std::vector<Case> cases = {
      {dt(2024, 2, 28, 23, 59, 59), 1, dt(2024, 2, 29)},            // leap year
      {dt(2023, 2, 28, 23, 59, 59), 1, dt(2023, 3, 1)},             // common year
      {dt(2000, 2, 28, 12, 0, 0), 86'400, dt(2000, 2, 29, 12, 0, 0)},  // divisible by 400: leap
      {dt(2100, 2, 28, 12, 0, 0), 86'400, dt(2100, 3, 1, 12, 0, 0)},   // divisible by 100: not
      {dt(2025, 12, 31, 23, 59, 59), 1, dt(2026, 1, 1)},
      {dt(2026, 4, 30, 23, 30, 0), 3'600, dt(2026, 5, 1, 0, 30, 0)},
      {dt(2026, 1, 1), -1, dt(2025, 12, 31, 23, 59, 59)},
      {dt(2024, 3, 1), -86'400, dt(2024, 2, 29)},
      {dt(2026, 3, 1, 10, 0, 0), 1440 * 60, dt(2026, 3, 2, 10, 0, 0)},
      {dt(2024, 1, 1), 366LL * 86'400, dt(2025, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(format_iso(c.from) + " + " + std::to_string(c.seconds));
    // One row checks each route to the same answer: adding a double, adding a chrono duration, and
    // both ways of taking the difference.
    EXPECT_EQ(add_seconds(c.from, static_cast<double>(c.seconds)), c.to);
    EXPECT_EQ(c.from + std::chrono::seconds{c.seconds}, c.to);
    EXPECT_EQ(c.to - c.from, std::chrono::seconds{c.seconds});
    EXPECT_DOUBLE_EQ(seconds_between(c.from, c.to), static_cast<double>(c.seconds));
    EXPECT_EQ(c.seconds > 0, c.from < c.to);
  }
}

TEST(DateTime, SecondsCountRoundTripsOverTheWholeCalendarRange) {
  const std::int64_t first = to_seconds(dt(1, 1, 1));
  const std::int64_t last = to_seconds(dt(9999, 12, 31, 23, 59, 59));
  DateTime previous = from_seconds(first);
  EXPECT_EQ(previous, dt(1, 1, 1));
  // Coprime with a day's 86,400 seconds, so the walk meets every time of day and every day of the month.
  constexpr std::int64_t kStride = 3'196'771;
  // A stride is 37 days less 29 seconds, so the walk covers the calendar in under 100,000 steps.
  // The ASSERT forms stop at the first bad value instead of reporting thousands.
  for (std::int64_t s = first + kStride; s <= last; s += kStride) {
    const DateTime t = from_seconds(s);
    ASSERT_TRUE(is_valid(t)) << s;
    ASSERT_EQ(to_seconds(t), s);
    ASSERT_LT(previous, t);
    previous = t;
  }
  EXPECT_EQ(from_seconds(last), dt(9999, 12, 31, 23, 59, 59));
}

TEST(DateTime, SubSecondsOrderAndRoundDownToTheSecond) {
  DateTime a = dt(2026, 1, 31, 23, 59, 59);
  a.microsecond = 999'999;
  EXPECT_LT(a, dt(2026, 2, 1));
  EXPECT_EQ(to_seconds(a), to_seconds(dt(2026, 1, 31, 23, 59, 59)));
  // A single microsecond must carry through second, minute, hour, day and month. It also shows
  // that 1e-6, which a double cannot hold exactly, still counts as one whole microsecond.
  EXPECT_EQ(add_seconds(a, 1e-6), dt(2026, 2, 1));
  EXPECT_EQ(dt(2026, 2, 1) - a, 1us);
  EXPECT_EQ(add_seconds(dt(2026, 1, 1), 0.25).microsecond, 250'000);
}

TEST(DateTime, ValidityFollowsTheCalendar) {
  struct Case {
    DateTime t;
    bool valid;
  };
  // Valid years run from 1 to 9999. Hour 24 and second 60 are refused, so neither an end-of-day
  // midnight nor a leap second can be expressed.
  const std::vector<Case> cases = {
      {dt(2024, 2, 29), true},  {dt(2023, 2, 29), false}, {dt(2000, 2, 29), true},
      {dt(1900, 2, 29), false}, {dt(2026, 4, 31), false}, {dt(2026, 12, 31, 23, 59, 59), true},
      {dt(2026, 0, 1), false},  {dt(2026, 13, 1), false}, {dt(2026, 1, 0), false},
      {dt(2026, 1, 1, 24), false}, {dt(2026, 1, 1, 0, 60), false}, {dt(2026, 1, 1, 0, 0, 60), false},
      {dt(2026, 1, 1, -1), false}, {dt(0, 1, 1), false}, {dt(10000, 1, 1), false}, {dt(1, 1, 1), true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid(c.t), c.valid) << format_iso(c.t);
  DateTime fraction = dt(2026, 1, 1);
  // One past the largest valid fraction, 999,999; a full second has to be carried into the seconds
  // field.
  fraction.microsecond = 1'000'000;
  EXPECT_FALSE(is_valid(fraction));
}

TEST(DateTime, IsoTextReadsOnlyItsExactShape) {
  EXPECT_EQ(format_iso(dt(2026, 3, 1, 9, 5, 7)), "2026-03-01 09:05:07");
  EXPECT_EQ(parse_iso("2026-03-01 10:00:00"), dt(2026, 3, 1, 10, 0, 0));
  EXPECT_EQ(parse_iso("2024-02-29 23:59:59"), dt(2024, 2, 29, 23, 59, 59));
  // Most of these break the fixed field widths or separators, but 2026-02-29 has the right shape
  // and fails only because 2026 is not a leap year.
  for (const char* bad : {"", "2026-03-01", "2026-3-01 10:00:00", "2026-03-01 10:00", "2026-03-01T10:00:00",
                          "2026-03-01 10:00:00 ", "2026-02-29 10:00:00", "2026-13-01 10:00:00",
                          "2026-03-01 24:00:00", "26-03-01 10:00:00", "20260-03-01 10:00:00", "+3600"})
    EXPECT_FALSE(parse_iso(bad).has_value()) << bad;
}
