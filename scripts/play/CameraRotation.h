#pragma once
#include "platform/engine/component.h"

namespace game {

// Turns the camera rig about its up axis with horizontal pointer movement.
class CameraRotation : public platform::Component {
 public:
  static inline platform::Ref<CameraRotation> instance;

  float rotationSpeed = 0.2f;  // degrees per unit of "Mouse X"

  CameraRotation();
  void awake() override;
  void RotateCamera(float XaxisRotation);
};

}  // namespace game
