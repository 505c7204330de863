#pragma once
#include "platform/engine/component.h"

namespace game {

// Near-miss volume: flashes the "very close" message.
class CloseMsg : public platform::Component {
 public:
  static constexpr double kMessageSeconds = 3.5;

  CloseMsg();
  void on_trigger_enter(platform::Collider& other) override;
  void on_destroy() override;
  void DelayOff();
};

}  // namespace game
