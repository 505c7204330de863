#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Takes the generator by reference, so each call continues its sequence.
std::vector<int> draws(platform::Random& r, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(r.range(0, 1000));
  return out;
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
  platform::Engine a, b;
  platform::Random::of(a).seed(42);
  platform::Random::of(b).seed(42);
  const auto first = draws(platform::Random::of(a), 50);
  EXPECT_EQ(first, draws(platform::Random::of(b), 50));
  platform::Random::of(a).seed(43);
  EXPECT_NE(first, draws(platform::Random::of(a), 50));
}

TEST(Random, RangesStayInsideTheirBounds) {
  platform::Random r(7);
  bool low = false, high = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range(0, 12);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 12);
    low |= v == 0;
    high |= v == 11;
    const float f = r.value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(low && high);
  EXPECT_EQ(r.range(5, 5), 5);
  // Spans across zero and as wide as an int allows.
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range(-3, 2);
    ASSERT_TRUE(v >= -3 && v < 2) << v;
    const int w = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ASSERT_LT(w, std::numeric_limits<int>::max());
  }
}

}  // namespace
