#pragma once
#include "platform/engine/component.h"
#include "platform/math/math.h"

namespace game {

// Out-of-bounds volume: puts the ball back at the last checkpoint or where it was last struck.
class respwan : public platform::Component {
 public:
  static inline platform::Ref<respwan> Instance;

  platform::Ref<platform::Object> player;  // the ball
  bool Isstart = false;                    // set by the ball at each strike
  platform::Vec3 lastpos{0};

  respwan();
  void start() override;
  void update() override;
  void on_trigger_enter(platform::Collider& other) override;
};

}  // namespace game
