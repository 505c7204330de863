/*
 * Stores the tapped ground number, requests the gameplay scene and logs the choice. The big banner
 * runs on its own timer: enabling the panel schedules `delay`, and disabling it cancels that call
 * and hides the banner.
 */
#include "scripts/menus/GroundSelection.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "scripts/ads/AdsManager.h"
#include "scripts/progress/BallSelection.h"
#include "scripts/sound/soundManager1.h"

#include <string>

namespace game {

GroundSelection::GroundSelection() {
  publish("GroundSeleect", &GroundSelection::GroundSeleect);
  publish("delay", &GroundSelection::delay);
  publish_field("bigbanner", &bigbanner);
}

// The name given here must match the one in `on_disable`, or the pending call would not be
// cancelled.
void GroundSelection::on_enable() { invoke(&GroundSelection::delay, kBigBannerSeconds, "delay"); }

// A panel left within the delay must not bring the big banner back over later screens.
void GroundSelection::on_disable() {
  cancel_invoke("delay");
  if (bigbanner) bigbanner->set_active(false);
}

void GroundSelection::delay() {
  if (bigbanner) bigbanner->set_active(true);
}

void GroundSelection::start() {
  platform::Analytics::of(engine()).log_event("mode_selection_enter");
  platform::log::warning("mode_selection_enter");
}

// The number is stored before the scene load is requested, so gameplay can read it from its first
// moment. A tap with g = 2 logs "mode_selection_2".
void GroundSelection::GroundSeleect(int g) {
  platform::Store::of(engine()).set_int("Ground_select", g);
  if (soundManager1::instance) soundManager1::instance->BtnclickSound();
  if (BallSelection::instances && BallSelection::instances->spwwwn) BallSelection::instances->spwwwn->set_active(true);
  engine().load_scene(kGameplaySceneIndex);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
  platform::Analytics::of(engine()).log_event("mode_selection_" + std::to_string(g));
  platform::log::warning("mode_selection_enter{}", g);
}

}  // namespace game
