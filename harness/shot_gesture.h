#pragma once
// Where a player's finger goes for a shot: down on the ball, then drag back and let go.
#include "platform/engine/engine.h"
#include "platform/math/math.h"
#include "scripts/play/ball_rest.h"

#include <optional>
#include <string>

namespace harness {

struct ShotGesture {
  platform::Vec2 from;  // the press, on the ball (screen pixels)
  platform::Vec2 to;    // the release
};

// Heading in degrees (0 = +z, clockwise seen from above), power 0..1 of the ball's MaxForce.
// Empty, with the reason in *error, when the gesture cannot be made on this screen.
std::optional<ShotGesture> shot_gesture(platform::Engine& engine, const game::BallControl& ball, float heading,
                                        float power, std::string* error);

using game::is_at_rest;

}  // namespace harness
