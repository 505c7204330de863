#pragma once
// The main menu scene (build index 3, "main menu"): the first screen with its settings, exit
// confirmation, links and sharing; the ball shop with the mode and ground panels; the daily
// reward, the spin wheel, the profile and the reward-coin panel.
//
// Each screen is built by its own builder into a root that this scene makes first (named after
// the MenuManager field that names it), so the builders can name each other's roots.
#include "platform/engine/engine.h"

namespace game {

inline constexpr int kMainMenuSceneIndex = 3;
inline constexpr const char* kMainMenuSceneName = "main menu";

struct MenuScene {
  platform::Engine& engine;
  platform::Object& canvas;          // the screens' canvas, 1280x720 reference
  platform::Object& Mainmmeuscreen;  // the first screen; openers of the other panels sit on it
  platform::Object& settingscreen;
  platform::Object& exitscreen;
  platform::Object& BallSelectionScreen;
  platform::Object& loadingscreen;
  platform::Object& spinWheelPanel;
};

void build_main_menu_scene(platform::Engine& engine);

}  // namespace game
