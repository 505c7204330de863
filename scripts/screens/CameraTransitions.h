#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

#include <vector>

namespace platform {
class VirtualCamera;
}

namespace game {

// Hands the view from one virtual camera to a second, then gives it back.
class CameraTransitions : public platform::Component {
 public:
  std::vector<platform::Ref<platform::VirtualCamera>> virtualCameras;  // the first two are used
  float disableTime = 0;  // seconds each camera stays on

  CameraTransitions();
  void start() override;

 private:
  platform::Task hand_over(platform::Ref<platform::VirtualCamera> cam, float delay,
                           platform::Ref<platform::VirtualCamera> cam2);
};

}  // namespace game
