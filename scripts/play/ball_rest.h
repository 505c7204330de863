#pragma once
#include "scripts/play/BallControl.h"

namespace game {

// The ball lies still after a shot: its rest was reported and it is not yet aimable again, or it
// is so slow that it will be at once.
bool is_at_rest(const BallControl& ball);

}  // namespace game
