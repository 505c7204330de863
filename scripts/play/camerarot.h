#pragma once
#include "platform/engine/component.h"

namespace game {

// Free look from the pointer axes.
class camerarot : public platform::Component {
 public:
  float speedh = 2;  // yaw rate
  float speedw = 2;  // pitch rate
  float yaw = 0;
  float pitch = 0;

  void update() override;
};

}  // namespace game
