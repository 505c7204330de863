#pragma once
// Trigonometric, exponential and power functions that give the same bits on every build.
//
// The C libraries of the desktop and the browser round sin, cos, atan2, pow and the rest
// differently in the last bit, and a rolling ball turns that bit into another trajectory within a
// few hundred frames, so a recording made on one would not replay on the other. These are built
// only from operations IEEE 754 rounds exactly (+, -, *, /, sqrt, floor, frexp, ldexp), in double
// precision, so the float results are within an ulp of the true value and identical everywhere,
// provided no compiler contracts a*b+c into a fused multiply-add (the builds pass
// -ffp-contract=off). Bullet's btScalar.h calls these too (tools/bullet-source.sh).
//
// Arguments of trigonometric functions are reduced with a two-part pi/2: exact enough for the
// angles a game meets (|x| below about 1e6); beyond that the result is still identical on every
// build, only less accurate.
#include <cmath>
#include <limits>

namespace platform::stable_math {

namespace detail {

inline constexpr double kPi = 3.14159265358979311600e+00;
inline constexpr double kHalfPi = 1.57079632679489655800e+00;
inline constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 as a head of 33 bits (k * head is exact for |k| < 2^20) and the rest.
inline constexpr double kHalfPiHead = 1.57079632673412561417e+00;
inline constexpr double kHalfPiTail = 6.07710050650619224932e-11;
inline constexpr double kLn2Head = 6.93147180369123816490e-01;  // its low bits are zero
inline constexpr double kLn2Tail = 1.90821492927058770002e-10;
inline constexpr double kInvLn2 = 1.44269504088896338700e+00;
inline constexpr double kSqrtHalf = 7.07106781186547572737e-01;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Taylor series on |r| <= pi/4: the first dropped term is below 1e-20.
// A polynomial in z by Horner's rule, its coefficients from the highest power down.
template <int N>
inline double horner(double z, const double (&c)[N]) {
  double p = c[0];
  for (int i = 1; i < N; ++i) p = p * z + c[i];
  return p;
}

inline double sin_kernel(double r) {
  static constexpr double c[] = {1.0 / 121645100408832000.0, -1.0 / 355687428096000.0, 1.0 / 1307674368000.0,
                                 -1.0 / 6227020800.0, 1.0 / 39916800.0, -1.0 / 362880.0, 1.0 / 5040.0,
                                 -1.0 / 120.0, 1.0 / 6.0};
  const double z = r * r;
  return r - r * z * horner(z, c);
}

inline double cos_kernel(double r) {
  static constexpr double c[] = {1.0 / 2432902008176640000.0, -1.0 / 6402373705728000.0, 1.0 / 20922789888000.0,
                                 -1.0 / 87178291200.0, 1.0 / 479001600.0, -1.0 / 3628800.0, 1.0 / 40320.0,
                                 -1.0 / 720.0, 1.0 / 24.0};
  const double z = r * r;
  return 1.0 - z * 0.5 + z * z * horner(z, c);
}

// x = k * pi/2 + r with |r| <= pi/4; returns k mod 4.
inline int reduce(double x, double& r) {
  const double k = std::floor(x * kTwoOverPi + 0.5);
  r = (x - k * kHalfPiHead) - k * kHalfPiTail;
  const double q = k - 4.0 * std::floor(k * 0.25);
  return static_cast<int>(q);
}

// atan on [0, 1]: halved twice (atan t = 2 atan(t / (1 + sqrt(1 + t^2)))) to |t| < 0.2, then the
// series; the first dropped term is below 1e-19.
inline double atan_unit(double t) {
  t = t / (1.0 + std::sqrt(1.0 + t * t));
  t = t / (1.0 + std::sqrt(1.0 + t * t));
  static constexpr double c[] = {-1.0 / 27.0, 1.0 / 25.0, -1.0 / 23.0, 1.0 / 21.0, -1.0 / 19.0,
                                 1.0 / 17.0,  -1.0 / 15.0, 1.0 / 13.0, -1.0 / 11.0, 1.0 / 9.0,
                                 -1.0 / 7.0,  1.0 / 5.0,   -1.0 / 3.0};
  const double z = t * t;
  return 4.0 * (t + t * z * horner(z, c));
}

}  // namespace detail

inline double sin(double x) {
  if (!std::isfinite(x)) return x - x;  // NaN for NaN and the infinities
  double r;
  switch (detail::reduce(x, r)) {
    case 0: return detail::sin_kernel(r);
    case 1: return detail::cos_kernel(r);
    case 2: return -detail::sin_kernel(r);
    default: return -detail::cos_kernel(r);
  }
}

inline double cos(double x) {
  if (!std::isfinite(x)) return x - x;
  double r;
  switch (detail::reduce(x, r)) {
    case 0: return detail::cos_kernel(r);
    case 1: return -detail::sin_kernel(r);
    case 2: return -detail::cos_kernel(r);
    default: return detail::sin_kernel(r);
  }
}

inline double tan(double x) { return sin(x) / cos(x); }

inline double atan(double x) {
  if (std::isnan(x)) return x;
  const double a = std::fabs(x);
  const double v = a <= 1.0 ? detail::atan_unit(a) : detail::kHalfPi - detail::atan_unit(1.0 / a);
  return x < 0 ? -v : v;
}

inline double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (x == 0.0 && y == 0.0) return std::signbit(x) ? std::copysign(detail::kPi, y) : y;
  const double ay = std::fabs(y), ax = std::fabs(x);
  // The angle from the positive x axis in the first quadrant, from the smaller over the larger.
  double a = ay <= ax ? atan(ay / ax) : detail::kHalfPi - atan(ax / ay);
  if (x < 0) a = detail::kPi - a;
  return std::signbit(y) ? -a : a;
}

inline double asin(double x) { return atan2(x, std::sqrt((1.0 - x) * (1.0 + x))); }
inline double acos(double x) { return atan2(std::sqrt((1.0 - x) * (1.0 + x)), x); }

inline double exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.782712893384) return HUGE_VAL;
  if (x < -745.1332191019412) return 0.0;
  const double k = std::floor(x * detail::kInvLn2 + 0.5);
  const double r = (x - k * detail::kLn2Head) - k * detail::kLn2Tail;  // |r| <= 0.35
  static constexpr double c[] = {1.0 / 87178291200.0, 1.0 / 6227020800.0, 1.0 / 479001600.0,
                                 1.0 / 39916800.0,    1.0 / 3628800.0,    1.0 / 362880.0,
                                 1.0 / 40320.0,       1.0 / 5040.0,       1.0 / 720.0,
                                 1.0 / 120.0,         1.0 / 24.0,         1.0 / 6.0,
                                 0.5,                 1.0,                1.0};
  return std::ldexp(detail::horner(r, c), static_cast<int>(k));
}

inline double log(double x) {
  if (std::isnan(x)) return x;
  if (x < 0) return detail::kNaN;
  if (x == 0) return -HUGE_VAL;
  if (std::isinf(x)) return x;
  int e;
  double m = std::frexp(x, &e);  // [0.5, 1)
  if (m < detail::kSqrtHalf) {
    m *= 2.0;
    --e;
  }
  // log m = 2 atanh s with s = (m - 1) / (m + 1), |s| < 0.172: the series' first dropped term is
  // below 1e-19.
  static constexpr double c[] = {1.0 / 25.0, 1.0 / 23.0, 1.0 / 21.0, 1.0 / 19.0, 1.0 / 17.0, 1.0 / 15.0,
                                 1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0,  1.0 / 7.0,  1.0 / 5.0,  1.0 / 3.0};
  const double s = (m - 1.0) / (m + 1.0), z = s * s;
  const double log_m = 2.0 * s + 2.0 * s * z * detail::horner(z, c);
  const double k = e;
  return k * detail::kLn2Head + (log_m + k * detail::kLn2Tail);
}

inline double pow(double x, double y) {
  if (y == 0 || x == 1) return 1.0;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (x < 0) {
    if (std::floor(y) != y) return detail::kNaN;  // a negative base to a fraction
    const bool odd = std::isfinite(y) && std::fabs(y) < 9007199254740992.0 && std::fmod(y, 2.0) != 0;
    const double v = pow(-x, y);
    return odd ? -v : v;
  }
  if (x == 0) return y > 0 ? 0.0 : HUGE_VAL;
  if (std::floor(y) == y && std::fabs(y) <= 64) {
    // Small whole powers by squaring, exact where the result is representable.
    double r = 1.0, b = x;
    for (int n = static_cast<int>(std::fabs(y)); n > 0; n >>= 1, b *= b)
      if (n & 1) r *= b;
    return y < 0 ? 1.0 / r : r;
  }
  return exp(y * log(x));
}

// Single precision: computed in double, rounded once.
inline float sin(float x) { return static_cast<float>(sin(static_cast<double>(x))); }
inline float cos(float x) { return static_cast<float>(cos(static_cast<double>(x))); }
inline float tan(float x) { return static_cast<float>(tan(static_cast<double>(x))); }
inline float asin(float x) { return static_cast<float>(asin(static_cast<double>(x))); }
inline float acos(float x) { return static_cast<float>(acos(static_cast<double>(x))); }
inline float atan(float x) { return static_cast<float>(atan(static_cast<double>(x))); }
inline float atan2(float y, float x) {
  return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float exp(float x) { return static_cast<float>(exp(static_cast<double>(x))); }
inline float log(float x) { return static_cast<float>(log(static_cast<double>(x))); }
inline float pow(float x, float y) { return static_cast<float>(pow(static_cast<double>(x), static_cast<double>(y))); }

}  // namespace platform::stable_math
