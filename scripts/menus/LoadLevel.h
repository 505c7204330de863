#pragma once
#include "scripts/menus/TimedHandOver.h"

namespace game {

// The first scene's timed hand-over to "initilize".
class LoadLevel : public TimedHandOver {
 public:
  LoadLevel() : TimedHandOver("initilize") {}
};

}  // namespace game
