#include "scenes/reward_routers.h"

#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/main_menu_scene.h"
#include "scenes/ui_helpers.h"
#include "scripts/progress/RewardManager.h"
#include "scripts/progress/RewardManagerMediation.h"

namespace game {

namespace {

using platform::Engine;
using platform::Object;
using ui::Rect;

constexpr platform::Color kGold{0.96f, 0.76f, 0.18f, 1};
constexpr platform::Color kDarkLabel{0.12f, 0.09f, 0.02f, 1};

void build_routers(Engine& e, platform::Ref<Object> rewardpanel, platform::Ref<Object> doubelreward) {
  auto& mediation = e.create_object("RewardManagerMediation").add_component<RewardManagerMediation>();
  mediation.rewardpanel = rewardpanel;
  mediation.doubelreward = doubelreward;
  auto& secondary = e.create_object("RewardManager").add_component<RewardManager>();
  secondary.rewardpanel = rewardpanel;
  secondary.doubelreward = doubelreward;
}

}  // namespace

void build_menu_reward_routers(const MenuScene& scene) {
  // Looks the panel up by the name reward_coin_panel gives it, so build_menu_rewards has to run
  // first. If it is absent, the routers get a null reference.
  platform::Transform* panel = scene.canvas.transform().find("rewardcoinpanel");
  build_routers(scene.engine, panel ? &panel->object() : nullptr, nullptr);
}

void build_gameplay_reward_routers(Engine& e, Object& complete_panel) {
  // Beside the column of the panel's buttons, level with "Next level".
  Object& offer = ui::group(e, complete_panel, "doubelreward", Rect::at({0.5f, 0.5f}, {360, 130}, {300, 88}));
  // Upright, under the column.
  ui::portrait(offer, Rect::at({0.5f, 0.5f}, {0, 130 - 94 * 4}, {340, 88}));
  ui::button(e, offer, "double reward", "Double it: watch a video", Rect::fill(),
             {"RewardManagerMediation.ShowRewardedAd(5)"}, kGold)
      .object()
      .get_component_in_children<platform::Text>(true)
      ->color = kDarkLabel;
  build_routers(e, nullptr, &offer);
}

}  // namespace game
