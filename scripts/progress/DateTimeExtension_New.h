#pragma once
#include "platform/device/date_time.h"

#include <string>

namespace platform {
class Store;
}

namespace game {

// The daily reward's stored date: the culture's general date-and-time text in the saved state.
class DateTimeExtension_New {
 public:
  static void SaveDate_News(platform::Store& store, const platform::DateTime& _date, const std::string& Key);
  // Reads "SavedDatee" whatever `key` names (every caller passes it). Absent, or a text that no
  // longer parses (a changed regional format), reads as now: the reward is due.
  static platform::DateTime GetSavedDate_News(const platform::Store& store, const std::string& key);
};

}  // namespace game
