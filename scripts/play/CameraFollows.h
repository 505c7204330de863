#pragma once
#include "platform/engine/component.h"

namespace game {

// Smoothed follower: eases towards its target's pose every physics step.
class CameraFollows : public platform::Component {
 public:
  platform::Ref<platform::Object> target;
  float speed = 15;

  CameraFollows();
  void fixed_update() override;
};

}  // namespace game
