/*
 * Moves the rig to the target's position minus a stored offset, on the enabled axes only.
 * SetTarget captures that offset once and late_update applies it each frame, so the gap at the
 * time of the call is the gap that is kept.
 */
#include "scripts/play/CameraFollow.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace game {

CameraFollow::CameraFollow() { publish_field("followTarget", &followTarget); }

void CameraFollow::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(object());
    return;
  }
  instance = this;
}

void CameraFollow::SetTarget(platform::Object* target) {
  followTarget = target;
  changePos = transform().position();
  if (target) offset = target->transform().position() - changePos;
}

void CameraFollow::late_update() {
  platform::Object* target = followTarget.get();
  if (!target) return;
  const platform::Vec3 at = target->transform().position();
  const platform::Vec3 follow = at - offset;
  // A switched-off axis keeps the value captured in SetTarget: with y off, a dropping ball leaves
  // the rig's height alone.
  changePos = {activeVectors.x ? follow.x : changePos.x, activeVectors.y ? follow.y : changePos.y,
               activeVectors.z ? follow.z : changePos.z};
  transform().set_position(changePos);
}

}  // namespace game
