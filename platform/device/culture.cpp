/*
 * Turns dates into the text of a culture and back. One table ties each culture to its name for
 * lookups both ways, while the formatter and the parser each switch on the culture, so the field
 * order and separators on one side must match the other. The parse helpers collect fields in text
 * order and leave the calendar check to parse_general, their caller. The current culture is one
 * atomic value for the process.
 */
#include "platform/device/culture.h"

#include "platform/device/log.h"
#include "platform/device/text_scan.h"

#include <fmt/format.h>

#include <atomic>
#include <stdexcept>

namespace platform {

namespace {

struct CultureInfo {
  Culture culture;
  const char* name;
};

// A new culture needs an entry here and a case in both the format and the parse switch. The order
// here is the order of names in error messages.
constexpr CultureInfo kCultures[] = {
    {Culture::en_US, "en-US"},
    {Culture::en_GB, "en-GB"},
    {Culture::de_DE, "de-DE"},
};

std::atomic<Culture> current{Culture::en_US};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The designator after the time; other formatters put a no-break or narrow no-break space before it.
std::optional<bool> read_pm(detail::TextScan& in) {
  static constexpr std::string_view kSpaces[] = {" ", "\xC2\xA0", "\xE2\x80\xAF"};
  if (!in.any_of(kSpaces)) return std::nullopt;
  const std::string_view rest = in.rest();
  // Exactly two characters may remain, so this is also the end-of-text check of the US form, which
  // does not call done() itself.
  if (rest.size() != 2 || lower(rest[1]) != 'm') return std::nullopt;
  if (lower(rest[0]) == 'a') return false;
  if (lower(rest[0]) == 'p') return true;
  return std::nullopt;
}

std::optional<DateTime> parse_us(detail::TextScan& in) {
  DateTime t;
  std::optional<int> v;
  if (!(v = in.number(1, 2))) return std::nullopt;
  t.month = *v;
  if (!in.literal("/") || !(v = in.number(1, 2))) return std::nullopt;
  t.day = *v;
  if (!in.literal("/") || !(v = in.number(4, 4))) return std::nullopt;
  t.year = *v;
  if (!in.literal(" ") || !(v = in.number(1, 2))) return std::nullopt;
  const int hour12 = *v;
  // Checked before the conversion below, which would hide a bad hour: 13 AM would become 1 and
  // pass is_valid.
  if (hour12 < 1 || hour12 > 12) return std::nullopt;
  if (!in.literal(":") || !(v = in.number(2, 2))) return std::nullopt;
  t.minute = *v;
  if (!in.literal(":") || !(v = in.number(2, 2))) return std::nullopt;
  t.second = *v;
  const std::optional<bool> pm = read_pm(in);
  if (!pm) return std::nullopt;
  // The remainder sends 12 to 0 first, so 12 AM is 0, 12 PM is 12 and 4 PM is 16.
  t.hour = hour12 % 12 + (*pm ? 12 : 0);
  return t;
}

// Serves both day-first cultures, which differ only in the date separator. The hour is taken as a
// 24-hour value.
std::optional<DateTime> parse_day_first(detail::TextScan& in, std::string_view date_sep) {
  DateTime t;
  std::optional<int> v;
  if (!(v = in.number(1, 2))) return std::nullopt;
  t.day = *v;
  if (!in.literal(date_sep) || !(v = in.number(1, 2))) return std::nullopt;
  t.month = *v;
  if (!in.literal(date_sep) || !(v = in.number(4, 4))) return std::nullopt;
  t.year = *v;
  if (!in.literal(" ") || !(v = in.number(1, 2))) return std::nullopt;
  t.hour = *v;
  if (!in.literal(":") || !(v = in.number(2, 2))) return std::nullopt;
  t.minute = *v;
  if (!in.literal(":") || !(v = in.number(2, 2))) return std::nullopt;
  t.second = *v;
  if (!in.done()) return std::nullopt;
  return t;
}

}  // namespace

const char* culture_name(Culture c) {
  for (const auto& info : kCultures)
    if (info.culture == c) return info.name;
  return "unknown culture";
}

std::optional<Culture> find_culture(std::string_view name) {
  for (const auto& info : kCultures)
    if (name == info.name) return info.culture;
  return std::nullopt;
}

std::string known_culture_names() {
  std::string names;
  for (const auto& info : kCultures) {
    if (!names.empty()) names += ", ";
    names += info.name;
  }
  return names;
}

Culture culture_by_name(std::string_view name) {
  if (auto c = find_culture(name)) return *c;
  throw std::invalid_argument(
      fmt::format("unknown culture \"{}\": expected one of {}", name, known_culture_names()));
}

Culture current_culture() { return current.load(); }
void set_current_culture(Culture c) { current.store(c); }

std::string format_general(const DateTime& t, Culture c) {
  // format_iso checks nothing itself, so the message can show the impossible fields.
  if (!is_valid(t))
    throw std::invalid_argument(fmt::format("cannot write {} as a date text: not a date and time", format_iso(t)));
  switch (c) {
    case Culture::en_US: {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
      return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", t.month, t.day, t.year, hour12, t.minute, t.second,
                         t.hour < 12 ? "AM" : "PM");
    }
    case Culture::en_GB:
      return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", t.day, t.month, t.year, t.hour, t.minute, t.second);
    case Culture::de_DE:
      return fmt::format("{:02}.{:02}.{:04} {:02}:{:02}:{:02}", t.day, t.month, t.year, t.hour, t.minute, t.second);
  }
  throw std::invalid_argument("format_general: not a culture");
}

std::optional<DateTime> parse_general(std::string_view text, Culture c) {
  detail::TextScan in(text);
  std::optional<DateTime> t;
  switch (c) {
    case Culture::en_US: t = parse_us(in); break;
    case Culture::en_GB: t = parse_day_first(in, "/"); break;
    case Culture::de_DE: t = parse_day_first(in, "."); break;
  }
  // The helpers accept digits that merely fit the shape, so 31/02/2026 gets this far and is
  // refused here. A value outside the enum leaves t empty and ends the same way.
  if (!t || !is_valid(*t)) return std::nullopt;
  return t;
}

std::optional<DateTime> read_stored_date(std::string_view text, Culture c) {
  auto t = parse_general(text, c);
  // The debug form quotes and escapes the text, so stray control characters can be seen in the
  // log.
  if (!t) log::warning("Stored date {:?} does not read as a date and time in {}; reading it as absent", text, culture_name(c));
  return t;
}

}  // namespace platform
