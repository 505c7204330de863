#pragma once
#include "platform/engine/component.h"
#include "platform/math/math.h"
#include "scripts/play/ActiveVectors.h"

namespace game {

// Keeps the camera rig at a fixed offset from the ball on the chosen axes.
class CameraFollow : public platform::Component {
 public:
  static inline platform::Ref<CameraFollow> instance;

  ActiveVectors activeVectors;
  platform::Ref<platform::Object> followTarget;
  platform::Vec3 offset{0};     // target minus rig when the target was set
  platform::Vec3 changePos{0};  // the rig position built each frame

  CameraFollow();
  void awake() override;
  void late_update() override;
  void SetTarget(platform::Object* target);
};

}  // namespace game
