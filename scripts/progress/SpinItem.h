#pragma once
#include "platform/render/color.h"

#include <string>

namespace game {

// One slice of the spin wheel.
struct SpinItem {
  std::string text;
  std::string icon;  // sprite; empty: none
  int chance = 1;
  platform::Color color = platform::colors::white;
};

}  // namespace game
