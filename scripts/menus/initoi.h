#pragma once
#include "scripts/menus/TimedHandOver.h"

namespace game {

// The "initilize" scene's timed hand-over to "splashscreen".
class initoi : public TimedHandOver {
 public:
  initoi() : TimedHandOver("splashscreen") {}
};

}  // namespace game
