#include "platform/render/virtual_camera.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// Each engine's enabled virtual cameras, and the order they were enabled in (ties of priority go to
// the latest).
struct EnabledVirtualCameras : System {
  std::vector<Ref<VirtualCamera>> list;
  std::uint64_t next_activation_serial = 1;
};

EnabledVirtualCameras& enabled_virtual_cameras(Engine& engine) {
  if (auto* s = engine.system<EnabledVirtualCameras>()) return *s;
  return engine.add_system<EnabledVirtualCameras>();
}

// Starts and ends with zero slope; a quarter of the way in it gives 0.0625 * 2.5 = 0.15625.
float ease_in_out(float t) { return t * t * (3 - 2 * t); }
}  // namespace

void VirtualCamera::on_enable() {
  static bool warned = false;
  if (!warned && !engine().system<CameraBrain>()) {
    warned = true;
    log::warning("VirtualCamera on '{}': no CameraBrain drives the view; call platform::install_render at set-up",
                 object().name());
  }
  EnabledVirtualCameras& enabled = enabled_virtual_cameras(engine());
  activation_serial_ = enabled.next_activation_serial++;
  enabled.list.push_back(this);
}

void VirtualCamera::on_disable() {
  auto& list = enabled_virtual_cameras(engine()).list;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<VirtualCamera>& r) { return !r || r.get() == this; }),
             list.end());
}

VirtualCamera* VirtualCamera::top(const Engine& engine) {
  const auto* enabled = engine.system<EnabledVirtualCameras>();
  if (!enabled) return nullptr;
  VirtualCamera* best = nullptr;
  for (const Ref<VirtualCamera>& r : enabled->list) {
    VirtualCamera* v = r.get();
    if (!v || &v->engine() != &engine || !v->is_active_and_enabled()) continue;
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activation_serial_ > best->activation_serial_))
      best = v;
  }
  return best;
}

// Writes the saved local pose back exactly and clears the state, so the next takeover saves a
// fresh one.
void CameraBrain::release(Camera& cam) {
  cam.transform().set_local_position(game_local_position_);
  cam.transform().set_local_rotation(game_local_rotation_);
  cam.field_of_view = game_fov_;
  driving_ = false;
  blending_ = false;
  live_.reset();
}

void CameraBrain::render() {
  Camera* cam = Camera::main(*engine_);
  if (cam != camera_.get()) {
    // a new main camera (a scene load): it starts with its own pose
    camera_ = cam;
    driving_ = false;
    blending_ = false;
    live_.reset();
  }
  if (!cam) return;
  Transform& tf = cam->transform();
  VirtualCamera* top = VirtualCamera::top(*engine_);

  if (driving_ && (tf.local_position() != written_position_ || tf.local_rotation() != written_rotation_)) {
    // game code placed the camera itself; that is the pose to hand back to
    game_local_position_ = tf.local_position();
    game_local_rotation_ = tf.local_rotation();
  }
  if (!driving_ && !top) return;
  if (!driving_) {
    game_local_position_ = tf.local_position();
    game_local_rotation_ = tf.local_rotation();
    game_fov_ = cam->field_of_view;
    driving_ = true;
    live_.reset();
    blending_ = false;
  }
  // compared by handle, so a live camera that was destroyed also counts as a change
  if (live_.handle() != (top ? top->handle() : Handle{})) {
    blend_from_ = {tf.position(), tf.rotation(), cam->field_of_view};
    blend_elapsed_ = 0;
    blending_ = true;
    live_ = top;
  }

  Pose target;
  if (top) {
    target = {top->transform().position(), top->transform().rotation(), top->field_of_view.value_or(game_fov_)};
  } else {
    const Transform* parent = tf.parent();
    target.position = parent ? parent->transform_point(game_local_position_) : game_local_position_;
    target.rotation = parent ? glm::normalize(parent->rotation() * game_local_rotation_) : game_local_rotation_;
    target.fov = game_fov_;
  }

  Pose pose = target;
  if (blending_) {
    blend_elapsed_ += engine_->time().delta_time();
    const float u = blend_seconds > 0 ? clamp01(blend_elapsed_ / blend_seconds) : 1.0f;
    if (u >= 1) {
      blending_ = false;
    } else {
      const float s = ease_in_out(u);
      pose.position = glm::mix(blend_from_.position, target.position, s);
      pose.rotation = quat_slerp(blend_from_.rotation, target.rotation, s);
      pose.fov = glm::mix(blend_from_.fov, target.fov, s);
    }
  }
  if (!top && !blending_) {
    release(*cam);
    return;
  }
  tf.set_position(pose.position);
  tf.set_rotation(pose.rotation);
  cam->field_of_view = pose.fov;
  written_position_ = tf.local_position();
  written_rotation_ = tf.local_rotation();
}

}  // namespace platform
