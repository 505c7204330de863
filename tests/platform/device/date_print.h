#pragma once
// Readable failures: GoogleTest finds this by argument lookup.
#include "platform/device/date_time.h"

#include <ostream>

namespace platform {

inline void PrintTo(const DateTime& t, std::ostream* os) {
  *os << format_iso(t);
  if (t.microsecond != 0) *os << " +" << t.microsecond << "us";
}

}  // namespace platform
