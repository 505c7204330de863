/*
 * Holds the launch until the privacy notice is accepted, then leads to the main menu. With a
 * stored acceptance, `start` moves on by itself: through the timed wait when the network is
 * reachable, straight to the menu load when it is not. Otherwise nothing moves until
 * `Accept_btn_click`. Both ways raise `leaving_`, which keeps the menu load from being started
 * twice.
 */
#include "scripts/menus/Splash.h"

#include "platform/device/log.h"
#include "platform/device/network.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "scripts/ads/AdsManager.h"

namespace game {

Splash::Splash() {
  publish("Accept_btn_click", &Splash::Accept_btn_click);
  publish("Showopenad", &Splash::Showopenad);
  publish_field("priacypanel", &priacypanel);
  publish_field("loadingpanel", &loadingpanel);
}

void Splash::start() {
  platform::Store& store = platform::Store::of(engine());
  if (store.get_int("privacy") == 0) {
    priacypanel->set_active(true);
    loadingpanel->set_active(false);
  } else {
    priacypanel->set_active(false);
    leaving_ = true;
    if (platform::network_reachability() == platform::NetworkReachability::reachable) start_task(splash_wait());
    else load_main_menu();
  }
  // Every launch opens the main menu on its first screen.
  store.set_int("levelback", 0);
  platform::Analytics::of(engine()).log_event("game_start");
  platform::log::info("game_start");
}

void Splash::Accept_btn_click() {
  if (leaving_) return;
  leaving_ = true;
  priacypanel->set_active(false);
  // Stored at once, so the next launch skips the panel.
  platform::Store::of(engine()).set_int("privacy", 1);
  // Right after acceptance the wait runs whatever the network.
  start_task(splash_wait());
  platform::Analytics::of(engine()).log_event("privacy_ok_clicked");
  platform::log::warning("privacy_ok_clicked");
}

// Without an ad manager this does nothing, and `splash_wait` still goes on to load the menu.
void Splash::Showopenad() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) return;
  ads->ShowAdIfReady();
  ads->ShowAdpBanner();
}

platform::Task Splash::splash_wait() {
  loadingpanel->set_active(true);
  // Counts real time, so a changed time scale neither stretches nor stalls the splash.
  co_await platform::wait_realtime(kWaitSeconds);
  Showopenad();
  load_main_menu();
}

// The menu opens as soon as it has loaded.
void Splash::load_main_menu() { engine().load_scene_async("main menu"); }

}  // namespace game
