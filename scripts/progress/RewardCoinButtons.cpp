/*
 * Redraws the reward-coin panel from the saved "RewardUnlocked" number each time the panel is
 * enabled. The redraw first clears the buttons and their shine, then lights the one for the
 * current step. A change of the number while the panel is open shows only after another call of
 * CheckForRewardCoinsStatus.
 */
#include "scripts/progress/RewardCoinButtons.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

// An object without a shine effect is skipped, but the reference itself must be set.
void shine(const platform::Ref<platform::Object>& o, bool on) {
  if (auto* effect = o->get_component<platform::ShineEffect>()) effect->set_on(on);
}

}  // namespace

RewardCoinButtons::RewardCoinButtons() {
  publish("CheckForRewardCoinsStatus", &RewardCoinButtons::CheckForRewardCoinsStatus);
  publish_field("RewardCoinsButtons", &RewardCoinsButtons);
  publish_field("NumButtons", &NumButtons);
  publish_field("ProgressBar", &ProgressBar);
  publish_field("RewardCounterText", &RewardCounterText);
  publish_field("mycanvas", &mycanvas);
  publish_field("buttons", &buttons);
}

void RewardCoinButtons::awake() { instance = this; }

void RewardCoinButtons::on_enable() {
  mycanvas->mode = platform::CanvasMode::screen_overlay;
  CheckForRewardCoinsStatus();
}

void RewardCoinButtons::on_disable() {
  // Unlike on_enable, this tolerates a canvas that no longer exists.
  if (auto* c = mycanvas.get()) c->mode = platform::CanvasMode::screen_camera;
}

void RewardCoinButtons::CheckForRewardCoinsStatus() {
  const int r = platform::Store::of(engine()).get_int("RewardUnlocked", 0);
  // Everything is switched off first, so a step of 5 or more leaves no button usable.
  for (const auto& b : RewardCoinsButtons) b->interactable = false;
  for (const auto& o : buttons) shine(o, false);
  if (r < 0) {
    // Nothing outside the game should write it, and no step lies below the first.
    platform::log::warning("RewardCoinButtons: \"RewardUnlocked\" is {}: no reward step to offer", r);
  } else if (r <= 4) {
    // Each list is checked against its own size, as the two may differ in length.
    if (r < static_cast<int>(RewardCoinsButtons.size())) RewardCoinsButtons[static_cast<std::size_t>(r)]->interactable = true;
    if (r < static_cast<int>(buttons.size())) shine(buttons[static_cast<std::size_t>(r)], true);
  }
  // Markers 0 to r are shown, so r = 2 shows three; the minimum keeps a larger r inside the list.
  const int last = std::min(r, static_cast<int>(NumButtons.size()) - 1);
  for (int i = 0; i <= last; ++i) NumButtons[static_cast<std::size_t>(i)]->object().set_active(true);
  ProgressBar->set_value(static_cast<float>(r));
  RewardCounterText->text = std::to_string(r);
  if (r <= 0)
    for (const auto& m : NumButtons) m->object().set_active(false);
}

}  // namespace game
