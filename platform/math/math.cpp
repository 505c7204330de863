#include "platform/math/math.h"

#include <cmath>

#include "platform/math/stable_math.h"

namespace platform {

namespace sm = stable_math;

namespace {
// glm's angleAxis rounds through the C library's sin and cos, which differ between builds.
Quat angle_axis_radians(float radians, const Vec3& unit_axis) {
  const float s = sm::sin(radians * 0.5f);
  return Quat(sm::cos(radians * 0.5f), unit_axis * s);
}

// Maps an angle into 0 up to but not including 360: -450 leaves -90, which becomes 270.
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod can round a tiny negative up to exactly 360
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Quat quat_from_euler(const Vec3& d) {
  const Quat qx = angle_axis_radians(d.x * kDeg2Rad, Vec3(1, 0, 0));
  const Quat qy = angle_axis_radians(d.y * kDeg2Rad, Vec3(0, 1, 0));
  const Quat qz = angle_axis_radians(d.z * kDeg2Rad, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Vec3 euler_from_quat(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R = Ry * Rx * Rz
  const float r12 = m[2][1];
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  float x, y, z;
  if (std::abs(sx) < 0.99999f) {
    x = sm::asin(sx);
    y = sm::atan2(m[2][0], m[2][2]);
    z = sm::atan2(m[0][1], m[1][1]);
  } else {
    x = sx > 0 ? kPi / 2 : -kPi / 2;
    y = sm::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat quat_angle_axis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  return angle_axis_radians(degrees * kDeg2Rad, axis / len);
}

Quat quat_look_rotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // When up is parallel to forward the cross product vanishes, so another axis is used: y, or x if
  // forward is itself nearly vertical.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float quat_angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * sm::acos(d) * kRad2Deg;
}

Quat quat_slerp(const Quat& a, const Quat& b, float t) {
  Quat to = b;
  float c = glm::dot(a, b);
  if (c < 0) {
    to = -b;
    c = -c;
  }
  // Nearly the same rotation: sin(angle) is too small to divide by.
  if (c > 1.0f - 1e-6f) return glm::normalize(Quat(glm::mix(a.w, to.w, t), glm::mix(a.x, to.x, t),
                                                   glm::mix(a.y, to.y, t), glm::mix(a.z, to.z, t)));
  const float angle = sm::acos(c);
  return (sm::sin((1.0f - t) * angle) * a + sm::sin(t * angle) * to) / sm::sin(angle);
}

float angle_between(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return sm::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 move_towards(const Vec3& from, const Vec3& to, float max_step) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  // Returning the target itself avoids overshoot and a division by zero.
  if (len <= max_step || len < 1e-9f) return to;
  return from + d / len * max_step;
}

float move_towards(float from, float to, float max_step) {
  if (std::abs(to - from) <= max_step) return to;
  return from + (to > from ? max_step : -max_step);
}

float repeat(float t, float length) {
  if (length <= 0) return 0;
  // floor makes negative input wrap upwards: -30 with length 360 gives 330.
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// The shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is -20.
float delta_angle(float from, float to) {
  float d = repeat(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }

Plane Plane::from_normal_point(const Vec3& n, const Vec3& p) {
  const Vec3 nn = glm::normalize(n);
  // The sign makes dot(normal, x) + distance zero for points on the plane.
  return {nn, -glm::dot(nn, p)};
}

std::optional<float> Plane::raycast(const Ray& ray) const {
  const float denom = glm::dot(normal, ray.direction);
  if (std::abs(denom) < 1e-9f) return std::nullopt;
  // Measured in lengths of ray.direction. From height 5 straight down with a unit direction onto
  // the plane y = 0, t is -5 / -1 = 5.
  const float t = -(glm::dot(normal, ray.origin) + distance) / denom;
  if (t < 0) return std::nullopt;
  return t;
}

bool Bounds::contains(const Vec3& p) const {
  const Vec3 d = glm::abs(p - center);
  // Points on the surface count as inside.
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

}  // namespace platform
