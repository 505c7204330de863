#pragma once
// The "general date-and-time" text of a culture (date and time to the second), the form saved dates
// are stored in, and its parser. The device's current culture is en-US unless settings choose another.
#include "platform/device/date_time.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class Culture {
  en_US,  // M/d/yyyy h:mm:ss tt   3/1/2026 4:05:09 PM
  en_GB,  // dd/MM/yyyy HH:mm:ss   01/03/2026 16:05:09
  de_DE,  // dd.MM.yyyy HH:mm:ss   01.03.2026 16:05:09
};

const char* culture_name(Culture c);
std::optional<Culture> find_culture(std::string_view name);
// Throws std::invalid_argument naming the unknown culture and the known ones.
Culture culture_by_name(std::string_view name);
// "en-US, en-GB, de-DE", for messages about a bad setting.
std::string known_culture_names();

Culture current_culture();
void set_current_culture(Culture c);

// Throws std::invalid_argument for an invalid date (a programmer error: clocks give valid ones).
std::string format_general(const DateTime& t, Culture c);
inline std::string format_general(const DateTime& t) { return format_general(t, current_culture()); }

// Accepts what the culture's formatter writes, with one or two digits for day, month and hour, any
// letter case of AM/PM and a no-break space before it; refuses anything else, impossible dates
// included.
std::optional<DateTime> parse_general(std::string_view text, Culture c);
inline std::optional<DateTime> parse_general(std::string_view text) { return parse_general(text, current_culture()); }

// A stored date text that does not parse (a changed regional format, a damaged value) is read as
// absent, with a warning naming the text, so the reader falls back as it does for a missing key.
std::optional<DateTime> read_stored_date(std::string_view text, Culture c);
inline std::optional<DateTime> read_stored_date(std::string_view text) {
  return read_stored_date(text, current_culture());
}

}  // namespace platform
