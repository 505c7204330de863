#pragma once
// The device's local clock. Game code asks `local_now()`; the desktop front end leaves the system
// clock in place, headless runs install a SimulatedClock that scripts set and move.
#include "platform/device/date_time.h"

#include <functional>

namespace platform {

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  virtual DateTime now() const = 0;
};

// The machine's real local time.
class SystemClock final : public LocalClock {
 public:
  DateTime now() const override;
};

// A clock that moves only when told, or with a real-seconds source it follows (the headless
// runtime's frame clock), so a scripted session sees "now" advance with its frames.
class SimulatedClock final : public LocalClock {
 public:
  static constexpr DateTime kDefaultStart{2026, 1, 1, 12, 0, 0};

  explicit SimulatedClock(const DateTime& start = kDefaultStart);

  DateTime now() const override;
  // Throws std::invalid_argument for an impossible date; scripts check their text before this.
  void set(const DateTime& t);
  // Negative moves the clock back, as a player changing the device's time can.
  void advance(double seconds);
  void advance(Micros d);

  // From now on the clock also runs with `real_seconds` (monotonic seconds, e.g. the headless
  // runtime's now()). The source is read at once, so following never jumps the clock. An empty
  // function stops following. The source must outlive the following.
  void follow(std::function<double()> real_seconds);
  bool following() const { return static_cast<bool>(source_); }

 private:
  Micros followed() const;
  DateTime anchor_;
  double source_at_anchor_ = 0;
  std::function<double()> source_;
};

// The process-wide clock game code reads; the system clock unless one is installed.
LocalClock& local_clock();
inline DateTime local_now() { return local_clock().now(); }
// Installs `clock` (null: back to the system clock) and returns the one it replaces (null when
// that was the system clock). The caller keeps ownership and must keep it alive while installed.
LocalClock* install_local_clock(LocalClock* clock);

// Installs a clock for a scope and puts the previous one back after it.
class ScopedLocalClock {
 public:
  explicit ScopedLocalClock(LocalClock& clock) : previous_(install_local_clock(&clock)) {}
  ~ScopedLocalClock() { install_local_clock(previous_); }
  ScopedLocalClock(const ScopedLocalClock&) = delete;
  ScopedLocalClock& operator=(const ScopedLocalClock&) = delete;

 private:
  LocalClock* previous_;
};

}  // namespace platform
