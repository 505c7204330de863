/*
 * Supplies local date and time from the system or from a clock that can be set, moved and tied to
 * a seconds counter. The simulated clock keeps an anchor time and the counter's reading at that
 * anchor, and adds the difference on each query. local_clock returns the installed clock, or the
 * system one when none is installed.
 */
#include "platform/device/clock.h"

#include <fmt/format.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace platform {

DateTime SystemClock::now() const {
  const auto real = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(real);
  std::tm local{};
  if (localtime_r(&secs, &local) == nullptr)
    throw std::runtime_error("the system could not convert the current time to local time");
  // to_time_t may round; take the fraction relative to the second it chose, clamped into range.
  auto fraction = std::chrono::duration_cast<Micros>(real - std::chrono::system_clock::from_time_t(secs)).count();
  if (fraction < 0) fraction = 0;
  if (fraction > 999'999) fraction = 999'999;
  // A leap second (tm_sec 60) is folded into the last ordinary second.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(fraction)};
}

SimulatedClock::SimulatedClock(const DateTime& start) { set(start); }

Micros SimulatedClock::followed() const {
  if (!source_) return Micros{0};
  // With an anchor of 12:00:00 taken at reading 10, a reading of 12.5 gives 12:00:02.5.
  return Micros{static_cast<Micros::rep>(std::llround((source_() - source_at_anchor_) * 1e6))};
}

DateTime SimulatedClock::now() const { return anchor_ + followed(); }

void SimulatedClock::set(const DateTime& t) {
  // The check comes before any change, so a refused time leaves the clock as it was.
  if (!is_valid(t))
    throw std::invalid_argument(fmt::format("the clock cannot be set to {}: not a date and time", format_iso(t)));
  anchor_ = t;
  // The counter is read afresh, or time elapsed before the set would be added to the new time.
  if (source_) source_at_anchor_ = source_();
}

void SimulatedClock::advance(double seconds) {
  if (!std::isfinite(seconds)) throw std::invalid_argument("the clock can only move by a finite number of seconds");
  advance(Micros{static_cast<Micros::rep>(std::llround(seconds * 1e6))});
}

void SimulatedClock::advance(Micros d) { anchor_ = anchor_ + d; }

void SimulatedClock::follow(std::function<double()> real_seconds) {
  // Time gathered from the old source must be folded in before that source is replaced. An empty
  // function then freezes the clock at this moment.
  anchor_ = now();
  source_ = std::move(real_seconds);
  source_at_anchor_ = source_ ? source_() : 0;
}

namespace {

SystemClock& system_clock() {
  static SystemClock clock;
  return clock;
}

std::atomic<LocalClock*> installed{nullptr};

}  // namespace

LocalClock& local_clock() {
  // The pointer is loaded once, so a swap on another thread can't make it null between the test
  // and the use.
  LocalClock* c = installed.load();
  return c ? *c : system_clock();
}

// Returns the previous clock so a caller can restore it; null brings back the system clock.
// Ownership stays with the caller, who must keep the clock alive while it is in use.
LocalClock* install_local_clock(LocalClock* clock) { return installed.exchange(clock); }

}  // namespace platform
