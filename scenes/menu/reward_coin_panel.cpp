#include "scenes/menu/reward_coin_panel.h"

#include "scripts/progress/updatecoins.h"

#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/main_menu_scene.h"
#include "scenes/menu/coin_display.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/progress/RewardCoinButtons.h"
#include "scripts/progress/rewardcoinpanel.h"

#include <fmt/format.h>

namespace game {

namespace {

using platform::Color;
using platform::Engine;
using platform::Object;
using ui::Rect;

// Sets both the bar's range and the number of buttons. The row is laid out for five: step_x gives
// -440 for step 0, 0 for step 2 and 440 for step 4, so another count needs a new start there.
constexpr int kSteps = 5;
using palette::kDarkLabel;
using palette::kGold;
using palette::kGrey;

constexpr Color kScreen{0.04f, 0.07f, 0.1f, 1};
constexpr Color kReward{0.16f, 0.55f, 0.32f, 1};

// Where step i sits along the row, centred.
float step_x(int i) { return -440.0f + 220.0f * static_cast<float>(i); }

// The listener keeps a Ref and not a plain reference, so a click that comes after the target is
// destroyed does nothing.
void show_on_click(platform::Button& b, Object& target, bool shown) {
  platform::Ref<Object> ref = &target;
  b.on_click.add_listener([ref, shown] {
    if (Object* o = ref.get()) o->set_active(shown);
  });
}

}  // namespace

Object& reward_coin_panel(Engine& e, Object& parent) {
  Object& panel = ui::panel(e, parent, "rewardcoinpanel", kScreen).object();
  panel.add_component<rewardcoinpanel>();
  auto& canvas = panel.add_component<platform::Canvas>();
  canvas.reference_resolution = ui::kReferenceResolution;
  // Halfway between matching the width and matching the height, so neither alone decides the
  // scale.
  canvas.match_width_or_height = 0.5f;
  canvas.expand = true;
  auto& rewards = panel.add_component<RewardCoinButtons>();
  rewards.mycanvas = &canvas;

  ui::text(e, panel, "title", "Free coins", Rect::at({0.5f, 0.86f}, {0, 0}, {800, 80}), 56).bold = true;
  ui::text(e, panel, "hint", "Watch a video for 500 coins", Rect::at({0.5f, 0.76f}, {0, 0}, {900, 50}),
           28);

  ui::text(e, panel, "steps label", "Steps", Rect::at({0.5f, 0.63f}, {-380, 0}, {140, 50}), 30);
  Object& bar = ui::group(e, panel, "ProgressBar", Rect::at({0.5f, 0.63f}, {20, 0}, {560, 40}));
  auto& slider = bar.add_component<platform::Slider>();
  // The bar moves in whole steps from 0 to 5, one for each reward button.
  slider.whole_numbers = true;
  slider.set_range(0, kSteps);
  rewards.ProgressBar = &slider;
  // Shows progress only: a clear cover keeps the finger off it.
  ui::image(e, bar, "cover", Rect::fill(), {0, 0, 0, 0});
  platform::Text& counter =
      ui::text(e, panel, "RewardCounterText", "0", Rect::at({0.5f, 0.63f}, {360, 0}, {100, 60}), 40);
  counter.color = kGold;
  counter.bold = true;
  rewards.RewardCounterText = &counter;

  // Each pass adds exactly one entry to NumButtons, RewardCoinsButtons and buttons, so index i
  // means the same step in all three.
  for (int i = 0; i < kSteps; ++i) {
    const float x = step_x(i);
    platform::Image& marker = ui::image(e, panel, fmt::format("NumButtons[{}]", i),
                                        Rect::at({0.5f, 0.5f}, {x, 30}, {34, 34}), kGold, false);
    marker.sprite = "dot";
    marker.raycast_target = false;
    rewards.NumButtons.emplace_back(&marker);

    platform::Button& b = ui::button(e, panel, fmt::format("RewardCoinsButtons[{}]", i), "+500",
                                     Rect::at({0.5f, 0.5f}, {x, -70}, {190, 120}),
                                     {"RewardManagerMediation.ShowRewardedAd(4)"}, kReward);
    // Buttons start locked, with their shine off to match. All five carry the same binding, so the
    // request itself does not tell which step was tapped.
    b.interactable = false;
    rewards.RewardCoinsButtons.emplace_back(&b);
    // Over the face, under the label.
    Object& gleam = ui::group(e, b.object(), fmt::format("buttons[{}]", i), Rect::fill());
    // The label was made along with the button; moving the shine to the first place among the
    // children draws it before the label.
    gleam.transform().set_sibling_index(0);
    gleam.add_component<platform::ShineEffect>().set_on(false);
    rewards.buttons.emplace_back(&gleam);
    ui::text(e, panel, fmt::format("step {}", i + 1), fmt::format("Step {}", i + 1),
             Rect::at({0.5f, 0.5f}, {x, -155}, {190, 40}), 24);
  }

  platform::Button& close =
      ui::button(e, panel, "close", "Close", Rect::at({0.5f, 0.1f}, {0, 0}, {260, 72}), {}, kGrey);
  show_on_click(close, panel, false);
  return panel;
}

void build_menu_rewards(const MenuScene& scene) {
  Engine& e = scene.engine;
  Object& panel = reward_coin_panel(e, scene.canvas);
  platform::Button& opener = ui::button(e, scene.Mainmmeuscreen, "rewardcoinbutton", "Free coins",
                                        Rect::at({1, 0.5f}, {-110, -60}, {180, 72}),
                                        {"RewardCoinButtons.CheckForRewardCoinsStatus"}, kGold);
  opener.object().get_component_in_children<platform::Text>(true)->color = kDarkLabel;
  // Upright, the three offers make a row under the title.
  ui::portrait(opener.object(), Rect::at({0.5f, 1}, {230, -300}, {210, 88}));
  show_on_click(opener, panel, true);
  updatecoins& coins = ui::coin_display(e, scene.Mainmmeuscreen, "coins", Rect::at({1, 1}, {-150, -50}, {240, 70}));
  // Upright, the top row is the profile's: the balance goes under the offers, where it is seen.
  ui::portrait(coins.object(), Rect::at({0.5f, 1}, {0, -410}, {240, 70}));
}

}  // namespace game
