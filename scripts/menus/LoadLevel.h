#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

namespace game {

// The first scene's timed hand-over to "initilize".
class LoadLevel : public platform::Component {
 public:
  static constexpr double kWaitSeconds = 6;  // scaled

  void start() override;

 private:
  platform::Task hand_over();
};

}  // namespace game
