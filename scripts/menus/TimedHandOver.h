#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

#include <string>

namespace game {

// A start-up scene's hand-over: when first active, waits 6 scaled seconds and loads the next scene.
class TimedHandOver : public platform::Component {
 public:
  static constexpr double kWaitSeconds = 6;  // scaled

  void start() override;

 protected:
  explicit TimedHandOver(std::string next_scene) : next_scene_(std::move(next_scene)) {}

 private:
  platform::Task hand_over();
  std::string next_scene_;
};

}  // namespace game
