#pragma once
// The road and the menus walked as a player walks them, through taps on the buttons on top: the
// privacy notice, the panels a first visit opens over the main menu, Play, the ball shop, a mode,
// a ground, and the gameplay scene's level list.
#include "harness/session.h"

#include <string_view>

namespace harness {

struct MenuChoices {
  int ball = 0;  // the free ball: the recorded solutions were found with it
  int mode = 0;
  int ground = 0;
};

// Frames until a button bound to the text can be tapped, then the tap.
Step tap_when_shown(Session& session, std::string_view binding, double timeout);

// From anywhere on the start-up road (a launch) to the main menu with its Play button free:
// accepts the privacy notice when it asks, and closes the profile, daily reward and spin wheel
// panels that open over the menu.
Step walk_to_main_menu(Session& session);

// From the main menu to the gameplay scene's level list: Play, a ball chosen and equipped, a mode
// and a ground.
Step walk_to_level_list(Session& session, const MenuChoices& choices = {});

// A launch and the whole walk to the level list.
Step launch_to_level_list(Session& session, const MenuChoices& choices = {});

}  // namespace harness
