#include "scripts/play/ball_rest.h"

#include "platform/physics/rigidbody.h"

namespace game {

bool is_at_rest(const BallControl& ball) {
  if (!ball.ballIsStatic || ball.canShoot) return false;
  // The flag starts out set: a ball just placed on the tee is still settling onto it.
  const platform::Rigidbody* body = ball.rgBody.get();
  if (!body) return true;
  const platform::Vec3 v = body->velocity();
  return glm::dot(v, v) < BallControl::kRestSqrSpeed;
}

}  // namespace game
