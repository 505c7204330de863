/*
 * Closes a fraction of the remaining gap to the target, in position and rotation, on each physics
 * step.
 */
#include "scripts/play/CameraFollows.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace game {

CameraFollows::CameraFollows() { publish_field("target", &target); }

void CameraFollows::fixed_update() {
  platform::Object* t = target.get();
  if (!t) return;
  // At speed 15 a 0.02 s step gives k = 0.3, so 30% of the gap goes; the clamp stops a long step
  // from overshooting.
  const float k = platform::clamp01(speed * engine().time().delta_time());
  auto& me = transform();
  me.set_position(me.position() + (t->transform().position() - me.position()) * k);
  // Normalised linear blend, taking the short way round.
  platform::Quat from = me.rotation();
  platform::Quat to = t->transform().rotation();
  if (glm::dot(from, to) < 0) to = -to;
  me.set_rotation(glm::normalize(from * (1 - k) + to * k));
}

}  // namespace game
