#include "platform/math/stable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace sm = platform::stable_math;

namespace {

// Distance in representable floats between a float result and the true value (taken from the
// C library in double precision, whose error is far below a float's ulp).
double ulps(float got, double want) {
  const float near = static_cast<float>(want);
  const double ulp = std::nextafter(std::fabs(near), std::numeric_limits<float>::infinity()) - std::fabs(near);
  return std::fabs(static_cast<double>(got) - want) / ulp;
}

struct Unary {
  std::string name;
  std::function<float(float)> stable;
  std::function<double(double)> reference;
  float lo, hi;
};

}  // namespace

TEST(StableMath, FloatResultsStayWithinAnUlpOfTheTrueValueOverTheRangesTheGameUses) {
  const std::vector<Unary> table = {
      {"sin", [](float x) { return sm::sin(x); }, [](double x) { return std::sin(x); }, -1000.0f, 1000.0f},
      {"cos", [](float x) { return sm::cos(x); }, [](double x) { return std::cos(x); }, -1000.0f, 1000.0f},
      {"tan", [](float x) { return sm::tan(x); }, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
      {"asin", [](float x) { return sm::asin(x); }, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
      {"acos", [](float x) { return sm::acos(x); }, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
      {"atan", [](float x) { return sm::atan(x); }, [](double x) { return std::atan(x); }, -1e4f, 1e4f},
      {"exp", [](float x) { return sm::exp(x); }, [](double x) { return std::exp(x); }, -80.0f, 80.0f},
      {"log", [](float x) { return sm::log(x); }, [](double x) { return std::log(x); }, 1e-30f, 1e30f},
  };
  std::mt19937 rng(7);
  for (const auto& f : table) {
    std::uniform_real_distribution<float> pick(f.lo, f.hi);
    double worst = 0;
    float at = 0;
    for (int i = 0; i < 200000; ++i) {
      const float x = i < 2 ? (i == 0 ? f.lo : f.hi) : pick(rng);
      const double e = ulps(f.stable(x), f.reference(static_cast<double>(x)));
      if (e > worst) worst = e, at = x;
    }
    EXPECT_LE(worst, 1.0) << f.name << " is off by " << worst << " ulp at " << at;
  }
}

TEST(StableMath, TwoArgumentFunctionsCoverEveryQuadrantAndThePowersBulletDampsWith) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
  for (int i = 0; i < 100000; ++i) {
    const float y = coord(rng), x = coord(rng);
    ASSERT_LE(ulps(sm::atan2(y, x), std::atan2(double(y), double(x))), 1.0) << y << ", " << x;
  }
  std::uniform_real_distribution<float> base(0.0f, 4.0f), power(-8.0f, 8.0f);
  for (int i = 0; i < 100000; ++i) {
    const float b = base(rng), p = power(rng);
    ASSERT_LE(ulps(sm::pow(b, p), std::pow(double(b), double(p))), 1.0) << b << "^" << p;
  }
}

TEST(StableMath, EdgesFollowTheCLibrary) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(sm::sin(inf)));
  EXPECT_TRUE(std::isnan(sm::cos(nan)));
  EXPECT_TRUE(std::isnan(sm::log(-1.0)));
  EXPECT_TRUE(std::isnan(sm::pow(-2.0, 0.5)));
  EXPECT_TRUE(std::isnan(sm::acos(1.5)));
  EXPECT_EQ(sm::log(0.0), -inf);
  EXPECT_EQ(sm::exp(1000.0), inf);
  EXPECT_EQ(sm::exp(-1000.0), 0.0);
  EXPECT_EQ(sm::pow(-2.0, 3.0), -8.0);
  EXPECT_EQ(sm::pow(-2.0, 2.0), 4.0);
  EXPECT_EQ(sm::pow(0.0, 2.0), 0.0);
  EXPECT_EQ(sm::pow(0.0, -1.0), inf);
  EXPECT_EQ(sm::pow(7.0, 0.0), 1.0);
  EXPECT_EQ(sm::atan2(0.0, -1.0), std::atan2(0.0, -1.0));
  EXPECT_EQ(sm::atan2(-0.0, 1.0), -0.0);
  EXPECT_TRUE(std::signbit(sm::atan2(-0.0, 1.0)));
  EXPECT_EQ(sm::atan2(1.0, 0.0), std::atan2(1.0, 0.0));
  EXPECT_EQ(sm::atan(inf), std::atan(inf));
  EXPECT_EQ(sm::sin(0.0f), 0.0f);
  EXPECT_EQ(sm::cos(0.0f), 1.0f);
}
