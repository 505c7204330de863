/*
 * Exercises a clock that stands still until told to move, the same clock driven by a supplied
 * count of seconds, and the machine's own clock. The last test covers the shared slot that game
 * code reads through, where scoped installs nest and unwind. Because that slot outlives a test,
 * the code first asserts that the system clock is in place and finally puts it back.
 */
#include "platform/device/clock.h"

#include "date_print.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <stdexcept>

using namespace platform;
using namespace std::chrono_literals;

namespace {

DateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime{y, mo, d, h, mi, s}; }

}  // namespace

TEST(SimulatedClock, MovesOnlyWhenTold) {
  SimulatedClock clock(dt(2026, 3, 1, 10, 0, 0));
  EXPECT_EQ(clock.now(), dt(2026, 3, 1, 10, 0, 0));
  EXPECT_EQ(clock.now(), clock.now());

  clock.advance(3600.0);
  EXPECT_EQ(clock.now(), dt(2026, 3, 1, 11, 0, 0));
  clock.advance(13 * 3600.0);
  EXPECT_EQ(clock.now(), dt(2026, 3, 2, 0, 0, 0));
  clock.advance(-1.0);
  EXPECT_EQ(clock.now(), dt(2026, 3, 1, 23, 59, 59));
  // Fractions must be kept between calls: four steps of 0.25 from 23:59:59 add up to exactly
  // midnight.
  for (int i = 0; i < 4; ++i) clock.advance(0.25);
  EXPECT_EQ(clock.now(), dt(2026, 3, 2, 0, 0, 0));
  clock.advance(1440min);
  EXPECT_EQ(clock.now(), dt(2026, 3, 3, 0, 0, 0));

  clock.set(dt(2024, 2, 28, 23, 0, 0));
  clock.advance(7200.0);
  EXPECT_EQ(clock.now(), dt(2024, 2, 29, 1, 0, 0));
}

TEST(SimulatedClock, RefusesImpossibleTimesAndKeepsItsOwn) {
  SimulatedClock clock(dt(2026, 3, 1, 10, 0, 0));
  EXPECT_THROW(clock.set(dt(2026, 2, 30)), std::invalid_argument);
  EXPECT_THROW(clock.advance(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
  // Both refused calls must leave the time as it was, with no half-applied change.
  EXPECT_EQ(clock.now(), dt(2026, 3, 1, 10, 0, 0));
  EXPECT_THROW(SimulatedClock(dt(2026, 1, 1, 24)), std::invalid_argument);
}

TEST(SimulatedClock, RunsWithTheRealSecondsItFollows) {
  double real = 100.0;  // stands for the headless runtime's frame clock
  SimulatedClock clock(dt(2026, 3, 1, 10, 0, 0));
  clock.follow([&real] { return real; });
  EXPECT_TRUE(clock.following());
  EXPECT_EQ(clock.now(), dt(2026, 3, 1, 10, 0, 0));  // following does not jump

  real += 1.0 / 60.0;
  // A sixtieth of a second is 16,666.67 microseconds, so 16,667 shows rounding to the nearest
  // microsecond.
  EXPECT_EQ(clock.now() - dt(2026, 3, 1, 10, 0, 0), 16'667us);
  real = 102.5;
  EXPECT_EQ(clock.now(), add_seconds(dt(2026, 3, 1, 10, 0, 0), 2.5));

  // A script sets the clock: frames carry on from the new time.
  clock.set(dt(2026, 3, 1, 23, 59, 59));
  real += 1.0;
  EXPECT_EQ(clock.now(), dt(2026, 3, 2, 0, 0, 0));
  // And moves it: both add up.
  clock.advance(3600.0);
  real += 0.5;
  EXPECT_EQ(clock.now(), add_seconds(dt(2026, 3, 2, 1, 0, 0), 0.5));

  clock.follow({});
  EXPECT_FALSE(clock.following());
  // An empty function ends the following but keeps the time reached, so the next 10 source seconds
  // count for nothing.
  const DateTime stopped = clock.now();
  real += 10.0;
  EXPECT_EQ(clock.now(), stopped);
}

TEST(SystemClock, ReadsTheMachinesLocalTime) {
  const auto local_seconds = [] {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return to_seconds(dt(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec));
  };
  // Reading the wall clock on both sides brackets the tested value, so a second ticking over
  // between the calls does no harm.
  const std::int64_t before = local_seconds();
  const DateTime now = SystemClock{}.now();
  const std::int64_t after = local_seconds();
  EXPECT_TRUE(is_valid(now));
  EXPECT_LE(before, to_seconds(now));
  EXPECT_LE(to_seconds(now), after);
}

TEST(LocalClock, GameCodeReadsTheInstalledClock) {
  ASSERT_NE(dynamic_cast<SystemClock*>(&local_clock()), nullptr);
  SimulatedClock outer(dt(2026, 3, 1, 10, 0, 0));
  SimulatedClock inner(dt(2030, 1, 1));
  {
    ScopedLocalClock use_outer(outer);
    EXPECT_EQ(local_now(), dt(2026, 3, 1, 10, 0, 0));
    outer.advance(60.0);
    EXPECT_EQ(local_now(), dt(2026, 3, 1, 10, 1, 0));
    {
      ScopedLocalClock use_inner(inner);
      EXPECT_EQ(local_now(), dt(2030, 1, 1));
    }
    EXPECT_EQ(&local_clock(), &outer);
  }
  EXPECT_NE(dynamic_cast<SystemClock*>(&local_clock()), nullptr);
  // Installing returns the clock being replaced, with null standing for the system clock. The
  // first call therefore yields null, and the second hands back inner and empties the slot again.
  EXPECT_EQ(install_local_clock(&inner), nullptr);
  EXPECT_EQ(install_local_clock(nullptr), &inner);
}
