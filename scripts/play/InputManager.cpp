#include "scripts/play/InputManager.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/services/ad_screen.h"
#include "platform/ui/ui_input.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/CameraRotation.h"
#include "scripts/play/GameManager.h"

#include <cmath>

namespace game {

InputManager::InputManager() = default;

void InputManager::start() { instance = this; }

void InputManager::measure_press_distance() {
  platform::Camera* cam = platform::Camera::main(engine());
  if (!cam) throw platform::MissingReference("InputManager: no main camera");
  const platform::Vec3 ball = BallControl::instance->transform().position();
  const platform::Vec3 normal = glm::normalize(cam->transform().forward());
  // The plane passes through the ball and faces the camera, so the distance is measured in world
  // units at the ball's depth, whatever the height of the ground.
  const platform::Plane plane = platform::Plane::from_normal_point(normal, ball);
  const platform::Ray ray = cam->screen_point_to_ray(platform::Input::of(engine()).mouse_position());
  // A ray along the plane or meeting it behind the camera leaves the last distance in place.
  const auto hit = plane.raycast(ray);
  if (!hit || *hit <= 0) return;
  distanceBetweenBallAndMouseClick = platform::distance(ray.point_at(*hit), ball);
}

bool InputManager::covered(const platform::Vec2& point) const {
  const auto* ad = engine().system<platform::AdScreen>();
  return (ad && ad->showing()) || platform::ui_takes_press(engine(), point);
}

void InputManager::cancel_gesture() {
  const bool aiming = distanceBetweenBallAndMouseClick <= distanceBetweenBallAndMouseClickLimit;
  canRotate = false;
  if (aiming) BallControl::instance->MouseCancelMethod();
}

void InputManager::update() {
  if (GameManager::singleton->gameStatus != GameStatus::Playing) return;
  const platform::Input& in = platform::Input::of(engine());
  if (in.get_mouse_button_down(0) && covered(in.mouse_position())) {
    // The press is theirs; a gesture still open (its panel came and went unseen) ends with it.
    if (canRotate) cancel_gesture();
    return;
  }
  if (in.get_mouse_button_down(0) && !canRotate) {
    gesturePoint = in.mouse_position();
    measure_press_distance();
    canRotate = true;
    if (distanceBetweenBallAndMouseClick <= distanceBetweenBallAndMouseClickLimit)
      BallControl::instance->MouseDownMethod();
  }
  if (!canRotate) return;
  // A panel that came up over the ball (or wherever the gesture began) ends the gesture there:
  // the finger on it now means the panel, not the shot.
  if (covered(gesturePoint)) {
    cancel_gesture();
    return;
  }
  const bool aiming = distanceBetweenBallAndMouseClick <= distanceBetweenBallAndMouseClickLimit;
  if (in.get_mouse_button(0)) {
    if (aiming) BallControl::instance->MouseNormalMethod();
    else CameraRotation::instance->RotateCamera(in.get_axis("Mouse X"));
  }
  if (in.get_mouse_button_up(0)) {
    canRotate = false;
    if (aiming) BallControl::instance->MouseUpMethod();
  }
}

}  // namespace game
