#pragma once
#include "platform/engine/component.h"
#include "platform/math/math.h"

namespace game {

// Routes each press: near the ball it aims, elsewhere it turns the camera rig. A press on what is
// on top (a panel, a button, a full-screen ad) is theirs, and a gesture that something comes up
// over is cancelled, not fired.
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
  // Whether something on top takes a press at the screen point.
  bool covered(const platform::Vec2& point) const;
  void cancel_gesture();

  platform::Vec2 gesturePoint{0, 0};  // where the open gesture's press landed
};

}  // namespace game
