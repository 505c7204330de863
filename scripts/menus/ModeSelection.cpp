/*
 * Records the tapped mode, lights its frame and leads from the mode panel to the ground panel
 * behind the main menu's loading screen. A tap schedules `delayMode`, which starts the `hand_over`
 * task, and that task waits once more before swapping the panels. The big banner has a separate
 * timer tied to the panel being enabled and disabled.
 */
#include "scripts/menus/ModeSelection.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "scripts/menus/MenuManager.h"
#include "scripts/progress/BallSelection.h"
#include "scripts/sound/soundManager1.h"

#include <string>

namespace game {

ModeSelection::ModeSelection() {
  publish("ModeSeleect", &ModeSelection::ModeSeleect);
  publish("delayMode", &ModeSelection::delayMode);
  publish("offoutline", &ModeSelection::offoutline);
  publish("delaybigbanner", &ModeSelection::delaybigbanner);
  publish_field("groundpanel", &groundpanel);
  publish_field("Outline", &Outline);
  publish_field("bigbanner", &bigbanner);
}

void ModeSelection::on_enable() { invoke(&ModeSelection::delaybigbanner, kBigBannerSeconds, "delaybigbanner"); }

// A panel left within the delay must not bring the big banner back over later screens.
void ModeSelection::on_disable() {
  // The name must equal the one used in `on_enable`, since it identifies the pending call.
  cancel_invoke("delaybigbanner");
  if (bigbanner) bigbanner->set_active(false);
}

void ModeSelection::delaybigbanner() {
  if (bigbanner) bigbanner->set_active(true);
}

void ModeSelection::start() {
  offoutline();
  platform::Analytics::of(engine()).log_event("ground_selection_enter");
  platform::log::info("ground_selection_enter");
}

// Used at start and again before a tap lights its frame, so that at most one frame from the list
// is lit.
void ModeSelection::offoutline() {
  for (const auto& o : Outline)
    if (o) o->set_active(false);
}

void ModeSelection::ModeSeleect(int mode) {
  platform::Store::of(engine()).set_int("SelectedMode", mode);
  offoutline();
  // The mode doubles as the position in `Outline`, so the caller must pass one that has a frame.
  // Otherwise `at` throws std::out_of_range before the loading screen or the hand-over is reached.
  Outline.at(static_cast<std::size_t>(mode))->set_active(true);
  if (MenuManager::instance) MenuManager::instance->ShowLoadingScreenWithBigBanner();
  if (soundManager1::instance) soundManager1::instance->BtnclickSound();
  // Each tap schedules its own hand-over.
  invoke(&ModeSelection::delayMode, kDelayModeSeconds, "delayMode");
  const std::string event = "ground_selection_" + std::to_string(mode);
  platform::Analytics::of(engine()).log_event(event);
  platform::log::info("{}", event);
}

// The second wait needs a coroutine, so this timer callback only starts the task.
void ModeSelection::delayMode() { start_task(hand_over()); }

platform::Task ModeSelection::hand_over() {
  co_await platform::wait(kHandOverSeconds);
  // Nothing is awaited from here on, so uncovering the screen and swapping the panels happen in
  // one go.
  if (MenuManager::instance && MenuManager::instance->loadingscreen)
    MenuManager::instance->loadingscreen->set_active(false);
  if (groundpanel) groundpanel->set_active(true);
  // The panel this component is on: hiding it ends this task, so it goes last.
  if (BallSelection::instances && BallSelection::instances->Mode_Panel)
    BallSelection::instances->Mode_Panel->set_active(false);
}

}  // namespace game
