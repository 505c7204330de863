#pragma once
// Countdown texts of the reward timers, from a remaining span of time.
#include "platform/device/date_time.h"

#include <cstdint>
#include <string>

namespace platform {

// A span's components, each truncated towards zero: 25 h 1 s is days 1, hours 1, seconds 1; a
// negative span has negative (or zero) components.
struct SpanParts {
  std::int64_t days = 0;
  int hours = 0;  // -23..23
  int minutes = 0;
  int seconds = 0;
};
SpanParts span_parts(Micros span);

// hours:minutes:seconds of the span's components as plain decimals, 1 h 2 min 3 s reading "1:2:3".
// Whole days are not part of it, so 24 h 5 s reads "0:0:5".
std::string countdown_text(Micros span);
// The same with each component at least two digits ("01:02:03"); a sign stays in front ("00:00:-05").
std::string countdown_text_padded(Micros span);

}  // namespace platform
