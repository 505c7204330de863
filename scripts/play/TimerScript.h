#pragma once
#include "platform/engine/component.h"

#include <string>

namespace game {

// Level time limit; fails the level when it runs out, whatever the play state.
class TimerScript : public platform::Component {
 public:
  float TimeLeft = 0;  // seconds
  bool TimerOn = false;

  TimerScript();
  void start() override;
  void update() override;
  void updateTimer(float currentTime);

  // "{0:00}:{1:00}" of the minutes and seconds of currentTime + 1.
  static std::string timer_text(float currentTime);
};

}  // namespace game
