#pragma once
#include "platform/engine/component.h"

namespace game {

// Spinning prop about its z axis.
class rotation : public platform::Component {
 public:
  float Zxot = 0;           // degrees, not wrapped
  float ratationspeed = 0;  // degrees per second
  bool cockwise = false;    // set: the angle decreases

  void update() override;
};

}  // namespace game
