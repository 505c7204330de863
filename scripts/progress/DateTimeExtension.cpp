/*
 * Keeps a date in the store as text in the device culture's general format. Saving uses the
 * caller's key while reading uses only kKey, so a date comes back only when it was saved as
 * "SavedDates".
 */
#include "scripts/progress/DateTimeExtension.h"

#include "platform/device/clock.h"
#include "platform/device/culture.h"
#include "platform/store/store.h"

namespace game {

namespace {
constexpr const char* kKey = "SavedDates";
}

void DateTimeExtension::SaveDates(platform::Store& store, const platform::DateTime& _date, const std::string& Key) {
  store.set_text(Key, platform::format_general(_date));
}

platform::DateTime DateTimeExtension::GetSavedDates(const platform::Store& store, const std::string& /*key*/) {
  if (!store.has(kKey)) return platform::local_now();
  if (auto t = platform::read_stored_date(store.get_text(kKey))) return *t;
  return platform::local_now();
}

}  // namespace game
