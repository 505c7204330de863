#include "scenes/scene_content.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"

namespace scenes {

PlayThenCall::PlayThenCall() { publish("played", &PlayThenCall::played); }

// Scheduled under the name that on_disable cancels, so the two must match.
void PlayThenCall::on_enable() { invoke(&PlayThenCall::played, seconds, "played"); }

// Hidden before it has played: the sequence was cut short, so nothing follows from it.
void PlayThenCall::on_disable() { cancel_invoke("played"); }

void PlayThenCall::played() { on_played.invoke(engine(), object().name()); }

void CameraDolly::on_enable() {
  elapsed_ = 0;
  if (rise_from_view)
    if (const platform::Camera* cam = platform::Camera::main(engine())) {
      from = cam->transform().position();
      to = from + platform::Vec3(0, *rise_from_view, 0);
    }
  place();
}

void CameraDolly::update() {
  elapsed_ += static_cast<float>(engine().time().delta_time());
  place();
}

void CameraDolly::place() {
  // A duration of zero or less jumps straight to `to`.
  const float t = seconds > 0 ? platform::clamp01(elapsed_ / seconds) : 1.0f;
  const float eased = t * t * (3 - 2 * t);
  const platform::Vec3 p = platform::lerp(from, to, eased);
  transform().set_position(p);
  // On the target itself there is no direction to look in, so the previous rotation stays.
  if (platform::distance(p, look_at) > 1e-4f) transform().set_rotation(platform::quat_look_rotation(look_at - p));
}

}  // namespace scenes
