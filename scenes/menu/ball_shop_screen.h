#pragma once
// The ball shop inside the main menu's BallSelectionScreen: the grid of balls with their live
// previews, the chosen ball with its price and stats, the pedestal, and the mode and ground
// panels (spwwwn) that follow equipping. Each preview is a camera drawing a small stand with the
// ball's model, far below the menu, into a render texture that a raw image shows.
#include "scenes/main_menu_scene.h"
#include "scripts/progress/CarsModel.h"

#include <vector>

namespace game {

inline constexpr int kModeCount = 3;
inline constexpr int kGroundCount = 4;

// The shop's balls are the shipped ones (assets/ball_shop.json and balls.json).
void build_ball_shop_screen(MenuScene& scene);
void build_ball_shop_screen(MenuScene& scene, std::vector<CarsModel> balls);

}  // namespace game
