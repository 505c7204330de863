#pragma once
// The reward-coin panel (RewardCoinButtons): five reward buttons, one per step, their shine, step
// markers, a progress bar and a counter, on a canvas of its own; each reward button asks for the
// rewarded video that pays 500 coins (reward id 4).
#include "platform/engine/engine.h"

namespace game {

struct MenuScene;

// The panel under `parent`, hidden; it refreshes from "RewardUnlocked" each time it is shown.
platform::Object& reward_coin_panel(platform::Engine& engine, platform::Object& parent);

// The main menu's part: the panel, its opener on the first screen and the coin display.
void build_menu_rewards(const MenuScene& scene);

}  // namespace game
