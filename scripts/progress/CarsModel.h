#pragma once
#include "platform/engine/engine.h"

#include <string>

namespace game {

// One ball of the shop, as authored with the game's content (assets/ball_shop.json). The shop
// changes IsUnlocked, locked and Selected in memory only; ownership is kept under the unlock key.
struct CarsModel {
  std::string ballName;  // display name, and the prefix of the unlock key
  platform::Template model;  // shown on the pedestal and in the previews
  bool IsUnlocked = false;
  bool locked = false;  // the pedestal offers the ball for sale while set
  int Price = 0;
  int upgradePrice = 0;
  bool Selected = false;
  float powerValue = 0;
  float gunpower = 0;
  float Accuracy = 0;
};

}  // namespace game
