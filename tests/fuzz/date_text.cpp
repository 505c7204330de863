// A date text: the first byte picks a culture, the rest is the text. The script form and the
// culture's general date-and-time form each read as a real date or as nothing; a date that reads
// is written back and reads as the same moment (the script form, exactly as it was given). The
// same bytes also make a date of their own, which both forms write and read back.
#include "fuzz_check.h"
#include "platform/device/culture.h"
#include "targets.h"

#include <fmt/format.h>

namespace fuzz {

void date_text(std::string_view input) {
  quiet();
  Bytes in(input);
  constexpr platform::Culture kCultures[] = {platform::Culture::en_US, platform::Culture::en_GB,
                                             platform::Culture::de_DE};
  const platform::Culture culture = kCultures[in.byte() % 3];
  const std::string_view text = in.rest();

  if (const auto t = platform::parse_iso(text)) {
    require(platform::is_valid(*t), "the script form read an impossible date");
    require(platform::format_iso(*t) == text, "the script form writes " + platform::format_iso(*t) + " for what it read");
  }

  const auto general = platform::parse_general(text, culture);
  if (general) {
    require(platform::is_valid(*general), "the general form read an impossible date");
    const std::string written = platform::format_general(*general, culture);
    require(platform::parse_general(written, culture) == general,
            fmt::format("{} reads as {} but is written {}, which reads otherwise", std::string(text),
                        platform::format_iso(*general), written));
  }
  require(platform::read_stored_date(text, culture) == general, "a stored date reads otherwise than its text");

  Bytes d(text);
  platform::DateTime t;
  const int high = d.byte();
  t.year = 1 + (high << 8 | d.byte()) % 9999;
  t.month = 1 + d.byte() % 12;
  t.day = 1 + d.byte() % platform::days_in_month(t.year, t.month);
  t.hour = d.byte() % 24;
  t.minute = d.byte() % 60;
  t.second = d.byte() % 60;
  const std::string iso = platform::format_iso(t), written = platform::format_general(t, culture);
  require(platform::parse_iso(iso) == t, iso + " does not read back as itself");
  require(platform::parse_general(written, culture) == t,
          fmt::format("{} is written {}, which does not read back as it", iso, written));
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::date_text)
