/*
 * Splits a signed span into its components and builds both reward-timer texts from that one split,
 * so they differ only in how each number is written.
 */
#include "platform/device/countdown.h"

#include <fmt/format.h>

#include <cstdlib>

namespace platform {

SpanParts span_parts(Micros span) {
  // Integer division truncates towards zero, as the components of a signed span should.
  const std::int64_t s = span.count() / 1'000'000;
  SpanParts p;
  p.days = s / 86'400;
  p.hours = static_cast<int>(s / 3'600 % 24);
  p.minutes = static_cast<int>(s / 60 % 60);
  p.seconds = static_cast<int>(s % 60);
  return p;
}

std::string countdown_text(Micros span) {
  const SpanParts p = span_parts(span);
  return fmt::format("{}:{}:{}", p.hours, p.minutes, p.seconds);
}

namespace {

// The sign is written apart from the absolute value because a width of two would count it: -5 must
// give "-05", not "-5".
std::string two_digits(int v) { return fmt::format("{}{:02}", v < 0 ? "-" : "", std::abs(v)); }

}  // namespace

std::string countdown_text_padded(Micros span) {
  const SpanParts p = span_parts(span);
  return two_digits(p.hours) + ":" + two_digits(p.minutes) + ":" + two_digits(p.seconds);
}

}  // namespace platform
