#pragma once
// The main menu's daily reward calendar and player profile panel, each in its own root under the
// menu canvas, with their openers on the main screen and the Mainmenu holder of both.
#include "scenes/main_menu_scene.h"

namespace game {

class Mainmenu;

// The holder of both, whose avatar and name displays the menu shares.
Mainmenu& build_progress_screens(MenuScene& scene);
void build_daily_reward_screen(MenuScene& scene, Mainmenu& holder);
void build_profile_screen(MenuScene& scene, Mainmenu& holder);

}  // namespace game
