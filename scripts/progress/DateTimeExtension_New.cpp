/*
 * Saves a date as culture-formatted text and reads it back, with the current local time standing
 * in when no readable date is stored.
 */
#include "scripts/progress/DateTimeExtension_New.h"

#include "platform/device/clock.h"
#include "platform/device/culture.h"
#include "platform/store/store.h"

namespace game {

void DateTimeExtension_New::SaveDate_News(platform::Store& store, const platform::DateTime& _date,
                                          const std::string& Key) {
  store.set_text(Key, platform::format_general(_date));
}

platform::DateTime DateTimeExtension_New::GetSavedDate_News(const platform::Store& store, const std::string& /*key*/) {
  // SaveDate_News writes under the caller's key, so only a date saved as "SavedDatee" is found
  // here.
  constexpr const char* kKey = "SavedDatee";
  if (!store.has(kKey)) return platform::local_now();
  // read_stored_date warns about a text it cannot read.
  return platform::read_stored_date(store.get_text(kKey)).value_or(platform::local_now());
}

}  // namespace game
