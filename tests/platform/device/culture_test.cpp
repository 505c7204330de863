/*
 * Pins down the date text of three cultures: writing a date, reading it back, and refusing
 * whatever does not fit the chosen culture's form. Tables drive the format and parse checks, while
 * a round trip ties the two functions together. The later tests cover the layer above, where
 * unreadable stored text becomes an empty result plus a warning, and where cultures are looked up
 * by name. Calls without a culture argument depend on a global current culture, which the fixture
 * resets.
 */
#include "platform/device/culture.h"

#include "platform/device/log.h"

#include "date_print.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The round-trip and name tests loop over this list, so a culture left out of it would escape
// them.
constexpr Culture kCultures[] = {Culture::en_US, Culture::en_GB, Culture::de_DE};

DateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime{y, mo, d, h, mi, s}; }

// Keeps two pieces of global state from leaking between tests. The captured log is emptied first
// so that warning counts start at zero, and the culture returns to en-US afterwards because some
// tests switch it while others rely on the default.
class GeneralDate : public ::testing::Test {
 protected:
  void SetUp() override { log::clear_captured(); }
  void TearDown() override { set_current_culture(Culture::en_US); }
};

}  // namespace

TEST_F(GeneralDate, WritesEachCulturesForm) {
  struct Case {
    DateTime t;
    const char* us;
    const char* gb;
    const char* de;
  };
  // The US form has no hour 0: midnight and noon both print as 12 and differ only in AM or PM,
  // while 16 becomes 4 PM. It leaves month, day and hour unpadded, where the other two use two
  // digits. The year takes four digits in all three, so year 24 prints as 0024.
  const std::vector<Case> cases = {
      {dt(2026, 3, 1, 16, 5, 9), "3/1/2026 4:05:09 PM", "01/03/2026 16:05:09", "01.03.2026 16:05:09"},
      {dt(2026, 3, 1, 0, 0, 0), "3/1/2026 12:00:00 AM", "01/03/2026 00:00:00", "01.03.2026 00:00:00"},
      {dt(2026, 3, 1, 0, 59, 59), "3/1/2026 12:59:59 AM", "01/03/2026 00:59:59", "01.03.2026 00:59:59"},
      {dt(2026, 3, 1, 12, 0, 0), "3/1/2026 12:00:00 PM", "01/03/2026 12:00:00", "01.03.2026 12:00:00"},
      {dt(2026, 3, 1, 13, 0, 0), "3/1/2026 1:00:00 PM", "01/03/2026 13:00:00", "01.03.2026 13:00:00"},
      {dt(2025, 12, 31, 23, 59, 59), "12/31/2025 11:59:59 PM", "31/12/2025 23:59:59", "31.12.2025 23:59:59"},
      {dt(24, 2, 29, 9, 0, 1), "2/29/0024 9:00:01 AM", "29/02/0024 09:00:01", "29.02.0024 09:00:01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_general(c.t, Culture::en_US), c.us);
    EXPECT_EQ(format_general(c.t, Culture::en_GB), c.gb);
    EXPECT_EQ(format_general(c.t, Culture::de_DE), c.de);
  }
  EXPECT_EQ(format_general(dt(2026, 3, 1, 16, 5, 9)), "3/1/2026 4:05:09 PM");  // en-US by default
  // February 30 throws instead of being written as text that the parser would later refuse.
  EXPECT_THROW(format_general(dt(2026, 2, 30), Culture::en_US), std::invalid_argument);
}

TEST_F(GeneralDate, ReadsBackWhatItWritesInEveryCulture) {
  // The dates sit on the edges where a conversion tends to slip: both sides of midnight and noon,
  // a leap day, the turn of a year, and the first and last years of the calendar.
  const std::vector<DateTime> dates = {
      dt(2026, 3, 1, 0, 0, 0),      dt(2026, 3, 1, 0, 0, 1),     dt(2026, 3, 1, 11, 59, 59),
      dt(2026, 3, 1, 12, 0, 0),     dt(2026, 3, 1, 12, 30, 0),   dt(2026, 3, 1, 23, 59, 59),
      dt(2024, 2, 29, 6, 7, 8),     dt(2025, 12, 31, 23, 59, 59), dt(2026, 1, 1, 0, 0, 0),
      dt(2026, 10, 10, 10, 10, 10), dt(1, 1, 1, 0, 0, 0),        dt(9999, 12, 31, 23, 59, 59),
  };
  for (Culture c : kCultures) {
    for (const DateTime& t : dates) {
      const std::string text = format_general(t, c);
      EXPECT_EQ(parse_general(text, c), t) << culture_name(c) << " " << text;
    }
  }
  // The text is to the second: a clock's fraction does not survive it.
  DateTime fraction = dt(2026, 3, 1, 16, 5, 9);
  // This is the largest possible fraction. Getting 16:05:09 back, and not 16:05:10, shows that it
  // is cut off and not rounded.
  fraction.microsecond = 999'999;
  for (Culture c : kCultures) EXPECT_EQ(parse_general(format_general(fraction, c), c), dt(2026, 3, 1, 16, 5, 9));
}

TEST_F(GeneralDate, AcceptsTheVariationsOfItsOwnForm) {
  struct Case {
    Culture c;
    std::string text;
    DateTime t;
  };
  // Leading zeros on month, day and hour are optional when reading, and AM/PM may be in either
  // case. The gap before it may also be a no-break space (U+00A0) or a narrow one (U+202F). With
  // 12:05:09 am the hour has to become 0, not 12.
  const std::vector<Case> cases = {
      {Culture::en_US, "03/01/2026 04:05:09 PM", dt(2026, 3, 1, 16, 5, 9)},
      {Culture::en_US, "3/01/2026 4:05:09 pm", dt(2026, 3, 1, 16, 5, 9)},
      {Culture::en_US, "3/1/2026 4:05:09 Am", dt(2026, 3, 1, 4, 5, 9)},
      {Culture::en_US, "3/1/2026 12:05:09 am", dt(2026, 3, 1, 0, 5, 9)},
      {Culture::en_US, "3/1/2026 4:05:09\u00A0PM", dt(2026, 3, 1, 16, 5, 9)},
      {Culture::en_US, "3/1/2026 4:05:09\u202FPM", dt(2026, 3, 1, 16, 5, 9)},
      {Culture::en_GB, "1/3/2026 9:05:09", dt(2026, 3, 1, 9, 5, 9)},
      {Culture::de_DE, "1.3.2026 9:05:09", dt(2026, 3, 1, 9, 5, 9)},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_general(c.text, c.c), c.t) << culture_name(c.c) << " " << c.text;
}

TEST_F(GeneralDate, RefusesGarbageAndImpossibleDates) {
  struct Case {
    Culture c;
    std::string text;
  };
  // The entry built with an explicit length of 20 holds 19 visible characters and a trailing NUL,
  // which a plain literal would drop on conversion to std::string. Text in another culture's form
  // fails on its separator or on the presence or absence of AM/PM, so it is not silently read with
  // day and month swapped.
  const std::vector<Case> cases = {
      {Culture::en_US, ""},
      {Culture::en_US, "garbage"},
      {Culture::en_US, "13/1/2026 1:00:00 PM"},     // month 13
      {Culture::en_US, "0/1/2026 1:00:00 PM"},
      {Culture::en_US, "2/30/2026 1:00:00 PM"},     // Feb 30
      {Culture::en_US, "2/29/2025 1:00:00 PM"},     // not a leap year
      {Culture::en_US, "4/31/2026 1:00:00 PM"},
      {Culture::en_US, "3/1/2026 13:05:09 PM"},     // no 13 on a 12-hour clock
      {Culture::en_US, "3/1/2026 0:05:09 AM"},
      {Culture::en_US, "3/1/2026 4:60:09 PM"},
      {Culture::en_US, "3/1/2026 4:05:60 PM"},
      {Culture::en_US, "3/1/2026 4:05:09"},         // no AM/PM
      {Culture::en_US, "3/1/2026 4:05:09 XM"},
      {Culture::en_US, "3/1/2026 4:05:09 PMX"},
      {Culture::en_US, "3/1/2026 4:05:09 PM junk"}, // trailing junk
      {Culture::en_US, "3/1/2026 4:05:09 PM "},
      {Culture::en_US, " 3/1/2026 4:05:09 PM"},
      {Culture::en_US, "3/1/2026  4:05:09 PM"},
      {Culture::en_US, "3/1/2026 4:5:09 PM"},       // minutes are always two digits
      {Culture::en_US, "3/1/26 4:05:09 PM"},        // and the year four
      {Culture::en_US, "3/1/20261 4:05:09 PM"},
      {Culture::en_US, "003/1/2026 4:05:09 PM"},
      {Culture::en_US, "-3/1/2026 4:05:09 PM"},
      {Culture::en_US, "3-1-2026 4:05:09 PM"},
      {Culture::en_US, "3/1/2026 4:05 PM"},
      {Culture::en_US, "3/1/2026"},
      {Culture::en_US, std::string("3/1/2026 4:05:09 PM\0", 20)},
      {Culture::en_US, "01/03/2026 16:05:09"},      // another culture's text
      {Culture::en_GB, "3/1/2026 4:05:09 PM"},
      {Culture::en_GB, "31/04/2026 10:00:00"},
      {Culture::en_GB, "29/02/2023 10:00:00"},
      {Culture::en_GB, "01/13/2026 10:00:00"},
      {Culture::en_GB, "01/03/2026 25:00:00"},
      {Culture::en_GB, "01/03/2026 24:00:00"},
      {Culture::en_GB, "01/03/2026 16:05:09 PM"},
      {Culture::en_GB, "01.03.2026 16:05:09"},
      {Culture::en_GB, "01/03/2026 16:05:09x"},
      {Culture::en_GB, "00/03/2026 16:05:09"},
      {Culture::de_DE, "01/03/2026 16:05:09"},
      {Culture::de_DE, "30.02.2026 16:05:09"},
      {Culture::de_DE, "01.03.2026 16:05"},
      {Culture::de_DE, "01.03.2026"},
      {Culture::de_DE, ""},
  };
  for (const auto& c : cases) EXPECT_FALSE(parse_general(c.text, c.c).has_value()) << culture_name(c.c) << " \"" << c.text << "\"";
}

TEST_F(GeneralDate, UnreadableStoredDateIsAbsentWithAWarningNamingIt) {
  EXPECT_EQ(read_stored_date("3/2/2026 10:00:00 AM"), dt(2026, 3, 2, 10, 0, 0));
  EXPECT_TRUE(log::captured().empty());

  EXPECT_FALSE(read_stored_date("not a date", Culture::en_US).has_value());
  // Searching with the quotes included proves that the warning puts the rejected text in quotation
  // marks, and the exact count proves that it is logged once.
  EXPECT_EQ(log::count_containing("\"not a date\"", log::Level::warning), 1u);

  // The device's region changed after the date was written.
  set_current_culture(Culture::de_DE);
  const std::string written = format_general(dt(2026, 3, 2, 10, 0, 0), Culture::en_US);
  // The text is 3/2/2026 10:00:00 AM, whose slashes and AM do not fit the German form. Without a
  // culture argument the reader uses the current one, so the warning has to name de-DE beside the
  // text to explain the mismatch.
  EXPECT_FALSE(read_stored_date(written).has_value());
  EXPECT_EQ(log::count_containing(written, log::Level::warning), 1u);
  EXPECT_EQ(log::count_containing("de-DE", log::Level::warning), 1u);
  EXPECT_EQ(read_stored_date("02.03.2026 10:00:00"), dt(2026, 3, 2, 10, 0, 0));
}

TEST_F(GeneralDate, CulturesAreChosenByName) {
  for (Culture c : kCultures) {
    // For a known name both lookups agree. They part on an unknown one: find_culture returns an
    // empty optional, while culture_by_name throws.
    EXPECT_EQ(find_culture(culture_name(c)), c);
    EXPECT_EQ(culture_by_name(culture_name(c)), c);
  }
  EXPECT_FALSE(find_culture("fr-FR").has_value());
  EXPECT_FALSE(find_culture("").has_value());
  try {
    // The underscore spelling matches the enumerator, not the culture's name, so it must be
    // refused. The message has to quote it and list the accepted names.
    culture_by_name("en_US");
    FAIL() << "an unknown culture was accepted";
  } catch (const std::invalid_argument& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"en_US\""), std::string::npos) << message;
    EXPECT_NE(message.find("en-US, en-GB, de-DE"), std::string::npos) << message;
  }
  set_current_culture(Culture::en_GB);
  EXPECT_EQ(current_culture(), Culture::en_GB);
  EXPECT_EQ(format_general(dt(2026, 3, 1, 16, 5, 9)), "01/03/2026 16:05:09");
}
