#include "scripts/progress/spintimer.h"

#include "platform/audio/audio_source.h"
#include "platform/device/clock.h"
#include "platform/device/countdown.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scripts/menus/MenuManager.h"
#include "scripts/progress/DateTimeExtension.h"
#include "scripts/progress/SpinWheelManager.h"
#include "scripts/screens/UIManager.h"

#include <chrono>

namespace game {

namespace {

constexpr const char* kCollect = "Collect Reward!!";

// Unbound references are ignored, so a scene may leave out the objects passed here.
void show(const platform::Ref<platform::Object>& o, bool shown) {
  if (o) o->set_active(shown);
}

}  // namespace

spintimer::spintimer() {
  publish("onclick", &spintimer::onclick);
  publish("watchtospin", &spintimer::watchtospin);
  publish("panelon", &spintimer::panelon);
  publish("soundmainmenu", &spintimer::soundmainmenu);
  publish("CloseSpinner", &spintimer::CloseSpinner);
  publish("showStaticAd", &spintimer::showStaticAd);
  publish("OpenSpinner", &spintimer::OpenSpinner);
  publish("closeresult", &spintimer::closeresult);
  publish_field("spinButton", &spinButton);
  publish_field("watchadforspin", &watchadforspin);
  publish_field("arrow", &arrow);
  publish_field("congratspanel", &congratspanel);
  publish_field("confetti", &confetti);
  publish_field("backbutton", &backbutton);
  publish_field("timeText", &timeText);
  publish_field("coinstext", &coinstext);
  publish_field("audioSource", &audioSource);
}

void spintimer::on_enable() {
  if (ispining) show(watchadforspin, false);
  start_task(timer_check());
}

void spintimer::start() {
  instance = this;
  if (audioSource) audioSource->stop();
}

platform::Task spintimer::timer_check() {
  const platform::Store& store = platform::Store::of(engine());
  // Computed from the local clock at each call, not by counting ticks, so time spent with the
  // component disabled counts too.
  auto remaining = [&store] { return DateTimeExtension::GetSavedDates(store, "SavedDates") - platform::local_now(); };
  auto r = remaining();
  bool waiting = r > platform::Micros::zero();
  if (waiting) {
    // A wait in the saved state means this launch's free spin is spent too.
    ispining = false;
    show(spinButton, false);
    show(arrow, false);
    show(watchadforspin, true);
  } else {
    show(spinButton, true);
    show(arrow, true);
    if (timeText) timeText->text = kCollect;
  }
  while (waiting) {
    r = remaining();
    waiting = r > platform::Micros::zero();
    // The pass that finds the wait over still writes this text and sleeps one second;
    // spin_available then replaces it.
    if (timeText) timeText->text = "Wait For Reward \n" + platform::countdown_text(r);
    co_await platform::wait(1);
  }
  // The wait is over: one free spin again, spent by the next spin that starts.
  ispining = true;
  spin_available();
}

void spintimer::spin_available() {
  show(spinButton, true);
  show(arrow, true);
  show(watchadforspin, false);
  if (timeText) timeText->text = kCollect;
}

void spintimer::onclick() {
  // The flag is cleared at once below, so a second click does nothing until the spin is given
  // back.
  if (!ispining) return;
  ispining = false;
  show(spinButton, false);
  show(watchadforspin, true);
  show(arrow, false);
  platform::Store& store = platform::Store::of(engine());
  // 1440 minutes puts the date 24 hours ahead. It must be saved before timer_check starts, which
  // would otherwise find no wait and give the spin back.
  DateTimeExtension::SaveDates(store, platform::local_now() + std::chrono::minutes(static_cast<int>(kWaitMinutes)),
                               "SavedDates");
  // Drops the old countdown so that only one writes timeText; a pending show_result_later is
  // dropped as well.
  stop_all_tasks();
  start_task(timer_check());
}

void spintimer::watchtospin() {
  platform::log::info("Run");
  ispining = true;
  spinwatch_ad = true;
  spin_available();
  // If the old date stayed, the next on_enable would start timer_check, find the wait and take the
  // spin away again.
  platform::Store::of(engine()).remove("SavedDates");
  stop_all_tasks();
}

void spintimer::panelon() {
  result_due_ = true;
  start_task(show_result_later());
}

platform::Task spintimer::show_result_later() {
  co_await platform::wait(kResultSeconds);
  show_result_now();
}

void spintimer::show_result_now() {
  result_due_ = false;
  show(congratspanel, true);
  SpinWheelManager* wheel = SpinWheelManager::instance.get();
  if (!wheel || !wheel->sorry) show(confetti, true);
  if (wheel) wheel->showresult();
}

// Hiding ends the wait for the result panel: it is put up now, so the panel opens on it.
void spintimer::on_disable() {
  if (result_due_) show_result_now();
}

void spintimer::soundmainmenu() {
  if (audioSource) audioSource->play();
  if (SpinWheelManager* wheel = SpinWheelManager::instance.get()) wheel->sorry = false;
}

void spintimer::CloseSpinner() {
  if (MenuManager* menu = MenuManager::instance.get()) {
    show(menu->spinWheelPanel, false);
  } else if (UIManager* ui = UIManager::instance.get()) {
    // During play the panel covers the pause button: closing must take it away.
    show(ui->SpinPanel, false);
  }
  platform::Store::of(engine()).set_int("Opendailyreward", 1);
}

void spintimer::showStaticAd() {
  if (spinwatch_ad) platform::log::warning("spin watch Ad ");
}

void spintimer::OpenSpinner() {
  if (MenuManager* menu = MenuManager::instance.get()) show(menu->spinWheelPanel, true);
}

void spintimer::closeresult() {
  show(congratspanel, false);
  show(confetti, false);
}

}  // namespace game
