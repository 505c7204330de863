#pragma once
// A local (wall-clock) date and time with civil-calendar arithmetic. There is no time zone: the
// device's local time is all the game ever compares, so differences are plain calendar arithmetic.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Micros = std::chrono::microseconds;

struct DateTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..days in the month
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
  // Below the second; a clock has it, date texts drop it.
  int microsecond = 0;

  // Member order makes the defaulted comparison chronological for valid values.
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// Years 1 to 9999, a real calendar day, and every clock field in range.
bool is_valid(const DateTime& t);
int days_in_month(int year, int month);

// Offsets from 1970-01-01 00:00:00 local. Whole seconds round down (towards the past).
Micros since_epoch(const DateTime& t);
DateTime date_time_at(Micros since_epoch);
std::int64_t to_seconds(const DateTime& t);
DateTime from_seconds(std::int64_t seconds);

inline DateTime operator+(const DateTime& t, Micros d) { return date_time_at(since_epoch(t) + d); }
inline DateTime operator-(const DateTime& t, Micros d) { return date_time_at(since_epoch(t) - d); }
inline Micros operator-(const DateTime& a, const DateTime& b) { return since_epoch(a) - since_epoch(b); }

// Fractional seconds are kept to the microsecond.
DateTime add_seconds(const DateTime& t, double seconds);
double seconds_between(const DateTime& from, const DateTime& to);

// "YYYY-MM-DD HH:MM:SS", the form scripts and logs use (culture-free). The parser takes exactly
// that shape and refuses impossible dates.
std::string format_iso(const DateTime& t);
std::optional<DateTime> parse_iso(std::string_view text);

}  // namespace platform
