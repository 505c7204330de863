#pragma once
// Where a player's finger goes for a shot: down on the ball, then drag back and let go.
#include "platform/engine/engine.h"
#include "platform/math/math.h"

#include <optional>
#include <string>

namespace game {
class BallControl;
}

namespace harness {

struct ShotGesture {
  platform::Vec2 from;  // the press, on the ball (screen pixels)
  platform::Vec2 to;    // the release
};

// Heading in degrees (0 = +z, clockwise seen from above), power 0..1 of the ball's MaxForce.
// Empty, with the reason in *error, when the gesture cannot be made on this screen.
std::optional<ShotGesture> shot_gesture(platform::Engine& engine, const game::BallControl& ball, float heading,
                                        float power, std::string* error);

// The ball lies still with no strike pending: its last shot has been reported and the body is not
// moving (a ball just placed on the tee is still settling).
bool is_at_rest(const game::BallControl& ball);

}  // namespace harness
