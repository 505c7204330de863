/*
 * Keeps the level buttons in step with the stored count "Levels_golf". `start` copies the count
 * into `temp`, and `active_level` paints from that copy without reading the store. Both unlock
 * methods raise the stored count first and then call `after_unlock`, which rereads it and
 * repaints. Choosing a level only records its number and shows the loading panel.
 */
#include "scripts/menus/LevelSelection.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "scripts/ads/AdsManager.h"
#include "scripts/sound/soundManager1.h"

#include <string>

namespace game {

namespace {

// The lookup is bounds-checked: a number outside the list, or a negative one turned into a huge
// size_t, throws std::out_of_range.
platform::Object& at(const std::vector<platform::Ref<platform::Object>>& list, int j) {
  return *list.at(static_cast<std::size_t>(j));
}

}  // namespace

LevelSelection::LevelSelection() {
  publish("active_level", &LevelSelection::active_level);
  publish("LevelsUnlock", &LevelSelection::LevelsUnlock);
  publish("LevelsUnlockwithcoins", &LevelSelection::LevelsUnlockwithcoins);
  publish("showAlertPanel", &LevelSelection::showAlertPanel);
  publish("offtext", &LevelSelection::offtext);
  publish("Select_level", &LevelSelection::Select_level);
  publish("buttonsound", &LevelSelection::buttonsound);
  publish_field("glowImage", &glowImage);
  publish_field("unlocked_level", &unlocked_level);
  publish_field("locked_level", &locked_level);
  publish_field("loadingpanel", &loadingpanel);
  publish_field("AlertPanel", &AlertPanel);
  publish_field("videorewardedbtn", &videorewardedbtn);
  publish_field("enoughtext", &enoughtext);
}

void LevelSelection::start() {
  instance = this;
  temp = platform::Store::of(engine()).get_int("Levels_golf", 0);
  platform::log::info("total_level:{}", temp);
  active_level();
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowAdpBanner();
  platform::Analytics::of(engine()).log_event("level_selection_enter");
  platform::log::info("level_selection_enter");
}

void LevelSelection::active_level() {
  bool any_locked = false;
  // `totel_level` is one past the last level, so with 21 the loop covers levels 1 to 20 and each
  // list needs 21 entries. With temp = 3, levels 1 to 3 show their unlocked face, 4 to 20 their
  // locked one, and only level 3 glows.
  for (int j = 1; j < totel_level; ++j) {
    if (j > temp) {
      at(unlocked_level, j).set_active(false);
      at(locked_level, j).set_active(true);
      any_locked = true;
    } else {
      at(unlocked_level, j).set_active(true);
      at(locked_level, j).set_active(false);
      at(glowImage, j).set_active(j == temp);
    }
  }
  // Every locked level offers the same video: the one of the next level.
  if (any_locked) show_video_unlock();
}

void LevelSelection::show_video_unlock() {
  // The next level is temp + 1 and entry k stands for level k + 2, hence temp - 1: with 3 levels
  // unlocked, entry 2 offers level 4. A count of 0 gives -1, which is logged and offers nothing.
  const int k = temp - 1;
  if (k < 0 || k >= static_cast<int>(videorewardedbtn.size())) {
    platform::log::warning("LevelSelection: no video unlock for {} unlocked level(s)", temp);
    return;
  }
  platform::Object& entry = at(videorewardedbtn, k);
  entry.set_active(true);
  if (auto* b = entry.get_component<platform::Button>()) b->interactable = true;
}

bool LevelSelection::all_unlocked() const {
  // Reads the store rather than `temp`, so a count changed since the last repaint is respected.
  // With 21 as the bound, 19 still allows an unlock and 20 refuses it.
  const std::int32_t unlocked = platform::Store::of(engine()).get_int("Levels_golf", 0);
  if (unlocked < totel_level - 1) return false;
  platform::log::warning("LevelSelection: all {} levels are unlocked already", unlocked);
  return true;
}

// Call this only after the new count is in the store, because the repaint depends on rereading it.
void LevelSelection::after_unlock() {
  AlertPanel->set_active(false);
  temp = platform::Store::of(engine()).get_int("Levels_golf", 0);
  active_level();
}

// Adds one level without touching the coins; `LevelsUnlockwithcoins` is the paid way.
void LevelSelection::LevelsUnlock() {
  if (all_unlocked()) return;
  platform::Store& store = platform::Store::of(engine());
  store.set_int("Levels_golf", store.get_int("Levels_golf", 0) + 1);
  after_unlock();
}

void LevelSelection::LevelsUnlockwithcoins() {
  if (all_unlocked()) return;
  platform::Store& store = platform::Store::of(engine());
  // Exactly 300 coins are enough and leave 0. With 299 the notice shows for a second, and neither
  // the count nor the coins change.
  if (store.get_int("coins", 0) < kUnlockPrice) {
    enoughtext->set_active(true);
    invoke(&LevelSelection::offtext, kNotEnoughSeconds, "offtext");
    return;
  }
  platform::log::info("llsd");
  store.set_int("Levels_golf", store.get_int("Levels_golf", 0) + 1);
  store.set_int("coins", store.get_int("coins", 0) - kUnlockPrice);
  after_unlock();
}

void LevelSelection::showAlertPanel() { AlertPanel->set_active(true); }

void LevelSelection::offtext() { enoughtext->set_active(false); }

// Starts no scene load itself; it leaves the choice in "Levels" and covers the screen.
void LevelSelection::Select_level(int index) {
  platform::Store::of(engine()).set_int("Levels", index);
  loadingpanel->set_active(true);
}

void LevelSelection::buttonsound() {
  if (soundManager1* music = soundManager1::instance.get()) music->BackButtons();
}

}  // namespace game
