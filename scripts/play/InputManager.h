#pragma once
#include "platform/engine/component.h"

namespace game {

// Routes each press: near the ball it aims, elsewhere it turns the camera rig.
class InputManager : public platform::Component {
 public:
  static inline platform::Ref<InputManager> instance;

  float distanceBetweenBallAndMouseClickLimit = 0.5f;
  float distanceBetweenBallAndMouseClick = 0;
  bool canRotate = false;  // a gesture is open

  InputManager();
  void start() override;
  void update() override;

 private:
  void measure_press_distance();
};

}  // namespace game
