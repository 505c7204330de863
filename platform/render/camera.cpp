#include "platform/render/camera.h"

#include "platform/engine/engine.h"
#include "platform/math/stable_math.h"
#include "platform/render/screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {
// Each engine's enabled cameras in enable order, so finding the main one does not scan every object.
struct EnabledCameras : System {
  std::vector<Ref<Camera>> list;
};

std::vector<Ref<Camera>>& enabled_cameras(Engine& engine) {
  if (auto* s = engine.system<EnabledCameras>()) return s->list;
  return engine.add_system<EnabledCameras>().list;
}
}  // namespace

void Camera::on_enable() { enabled_cameras(engine()).push_back(this); }

void Camera::on_disable() {
  auto& list = enabled_cameras(engine());
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Camera>& r) { return !r || r.get() == this; }),
             list.end());
}

Camera* Camera::main(const Engine& engine) {
  const auto* cameras = engine.system<EnabledCameras>();
  if (!cameras) return nullptr;
  for (const Ref<Camera>& r : cameras->list) {
    Camera* c = r.get();
    if (c && &c->engine() == &engine && c->is_active_and_enabled() && c->object().compare_tag(kMainTag)) return c;
  }
  return nullptr;
}

Vec2 Camera::pixel_size() const {
  if (target_texture) return {static_cast<float>(target_texture->width), static_cast<float>(target_texture->height)};
  return screen_size(engine());
}

float Camera::aspect() const {
  const Vec2 s = pixel_size();
  // A target without height would divide by zero, so it counts as square.
  return s.y > 0 ? s.x / s.y : 1.0f;
}

float Camera::vertical_fov() const {
  if (min_horizontal_fov <= 0) return field_of_view;
  const float need = 2 * stable_math::atan(stable_math::tan(0.5f * min_horizontal_fov * kDeg2Rad) / aspect()) * kRad2Deg;
  return std::max(field_of_view, std::min(need, max_vertical_fov));
}

// Rays from the screen aim shots: the same bits on every build.
float Camera::tan_half_fov() const { return stable_math::tan(0.5f * vertical_fov() * kDeg2Rad); }

Ray Camera::screen_point_to_ray(const Vec2& pixel) const {
  const Vec2 size = pixel_size();
  const float t = tan_half_fov();
  // Maps 0..size to -1..1: on a 1280x720 target, pixel (960, 360) becomes (0.5, 0).
  const Vec2 ndc = pixel / size * 2.0f - 1.0f;
  // direction in camera space with unit forward component
  const Vec3 dir(ndc.x * t * aspect(), ndc.y * t, 1.0f);
  const Quat rot = transform().rotation();
  Ray ray;
  // Here dir.z is still 1, so scaling by near_clip lands exactly on the near plane; a normalized
  // dir would fall short of it away from the centre.
  ray.origin = transform().position() + rot * (dir * near_clip);
  ray.direction = glm::normalize(rot * dir);
  return ray;
}

Vec3 Camera::world_to_screen_point(const Vec3& world) const {
  // Only rotation and position are undone; the object's scale plays no part, as in view_matrix.
  const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
  const Vec2 size = pixel_size();
  const float t = tan_half_fov();
  // A point level with the camera has no projection, and the division below would be by zero.
  if (local.z == 0) return {0, 0, 0};
  // With a 90 degree field of view t is 1, so local (0, 1, 2) gives y = 0.5, which is pixel 540 of
  // 720.
  const Vec2 ndc(local.x / (local.z * t * aspect()), local.y / (local.z * t));
  const Vec2 px = (ndc + 1.0f) * 0.5f * size;
  return {px.x, px.y, local.z};
}

Vec3 Camera::screen_to_world_point(const Vec3& screen) const {
  const Vec2 size = pixel_size();
  const float t = tan_half_fov();
  const Vec2 ndc = Vec2(screen) / size * 2.0f - 1.0f;
  const Vec3 dir(ndc.x * t * aspect(), ndc.y * t, 1.0f);
  // As dir.z is 1, screen.z is depth along the forward axis, not distance along the ray.
  return transform().position() + transform().rotation() * (dir * screen.z);
}

Mat4 Camera::view_matrix() const {
  const Mat4 pose = glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(pose);
}

Mat4 Camera::projection_matrix() const {
  return glm::perspectiveLH_NO(vertical_fov() * kDeg2Rad, aspect(), near_clip, far_clip);
}

}  // namespace platform
