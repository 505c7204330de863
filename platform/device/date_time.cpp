/*
 * Converts between calendar fields and a count of microseconds from 1970, and does date arithmetic
 * on that count. Adding a span goes from fields to count and back, which carries over month and
 * year ends. Neither conversion checks ranges, so text from outside must pass is_valid, as it does
 * in parse_iso.
 */
#include "platform/device/date_time.h"

#include "platform/device/text_scan.h"

#include <fmt/format.h>

#include <cmath>

namespace platform {

namespace chr = std::chrono;

int days_in_month(int year, int month) {
  // No day number fits a month that does not exist, and the chrono types below never see it.
  if (month < 1 || month > 12) return 0;
  const auto last = chr::year_month_day_last{chr::year{year}, chr::month_day_last{chr::month(static_cast<unsigned>(month))}};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool is_valid(const DateTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= days_in_month(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.microsecond >= 0 &&
         t.microsecond <= 999'999;
}

Micros since_epoch(const DateTime& t) {
  // Out-of-range fields carry over (month 13 is January next year), which keeps this total; callers
  // that take outside values check is_valid first.
  const chr::year_month ym = chr::year{t.year} / chr::month{1} + chr::months{t.month - 1};
  // Days are added as a count from the first of the month, so 31 April becomes 1 May instead of an
  // invalid date.
  const chr::sys_days date = chr::sys_days{ym / chr::day{1}} + chr::days{t.day - 1};
  return chr::duration_cast<Micros>(date.time_since_epoch()) + chr::hours{t.hour} + chr::minutes{t.minute} +
         chr::seconds{t.second} + Micros{t.microsecond};
}

DateTime date_time_at(Micros since) {
  // Rounding down keeps the time of day non-negative before 1970: -1 s is day -1 plus 86,399 s,
  // which is 1969-12-31 23:59:59.
  const auto days = chr::floor<chr::days>(since);
  const chr::year_month_day ymd{chr::sys_days{days}};
  const chr::hh_mm_ss<Micros> clock{since - days};
  DateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(clock.hours().count());
  t.minute = static_cast<int>(clock.minutes().count());
  t.second = static_cast<int>(clock.seconds().count());
  t.microsecond = static_cast<int>(clock.subseconds().count());
  return t;
}

// Half a second before the epoch gives -1; a plain cast would truncate it to 0.
std::int64_t to_seconds(const DateTime& t) { return chr::floor<chr::seconds>(since_epoch(t)).count(); }

DateTime from_seconds(std::int64_t seconds) { return date_time_at(chr::seconds{seconds}); }

DateTime add_seconds(const DateTime& t, double seconds) {
  // Rounds to the nearest microsecond, since a decimal fraction often has no exact double and
  // truncation could lose one.
  return t + Micros{static_cast<Micros::rep>(std::llround(seconds * 1e6))};
}

double seconds_between(const DateTime& from, const DateTime& to) {
  return static_cast<double>((to - from).count()) / 1e6;
}

std::string format_iso(const DateTime& t) {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::optional<DateTime> parse_iso(std::string_view text) {
  detail::TextScan in(text);
  DateTime t;
  std::optional<int> v;
  if (!(v = in.number(4, 4))) return std::nullopt;
  t.year = *v;
  if (!in.literal("-") || !(v = in.number(2, 2))) return std::nullopt;
  t.month = *v;
  if (!in.literal("-") || !(v = in.number(2, 2))) return std::nullopt;
  t.day = *v;
  if (!in.literal(" ") || !(v = in.number(2, 2))) return std::nullopt;
  t.hour = *v;
  if (!in.literal(":") || !(v = in.number(2, 2))) return std::nullopt;
  t.minute = *v;
  if (!in.literal(":") || !(v = in.number(2, 2))) return std::nullopt;
  t.second = *v;
  if (!in.done() || !is_valid(t)) return std::nullopt;
  return t;
}

}  // namespace platform
