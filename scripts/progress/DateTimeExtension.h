#pragma once
// The free spin's date in the saved state: local time in the device culture's general
// date-and-time text.
#include "platform/device/date_time.h"

#include <string>

namespace platform {
class Store;
}

namespace game {

class DateTimeExtension {
 public:
  static void SaveDates(platform::Store& store, const platform::DateTime& _date, const std::string& Key);
  // Reads "SavedDates" whatever the key. Absent, or a text that no longer parses (warned about):
  // now, so the spin is due at once.
  static platform::DateTime GetSavedDates(const platform::Store& store, const std::string& key);
};

}  // namespace game
