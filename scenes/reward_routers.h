#pragma once
// The two reward routers of a scene (RewardManagerMediation for the mediated video,
// RewardManager for the secondary network) with the panels their grants hide.
#include "platform/engine/engine.h"

namespace game {

struct MenuScene;

// The main menu's routers; reward id 4 closes the reward-coin panel.
void build_menu_reward_routers(const MenuScene& scene);

// The gameplay scene's routers and the complete panel's double-reward offer "doubelreward"
// (reward id 5), which they hide once it has paid.
void build_gameplay_reward_routers(platform::Engine& engine, platform::Object& complete_panel);

}  // namespace game
