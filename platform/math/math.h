#pragma once
// Vector maths for the game and the platform, on glm. Conventions: y is up, +z is forward,
// positive yaw turns +z towards +x (clockwise seen from above); angles in degrees at the API.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <optional>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline Vec3 vec_forward() { return {0, 0, 1}; }
inline Vec3 vec_up() { return {0, 1, 0}; }
inline Vec3 vec_right() { return {1, 0, 0}; }

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat quat_from_euler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), inverse of quat_from_euler.
Vec3 euler_from_quat(const Quat& q);
Quat quat_angle_axis(float degrees, const Vec3& axis);
// Rotation that looks along forward with up as close to the given up as possible.
Quat quat_look_rotation(const Vec3& forward, const Vec3& up = vec_up());
float quat_angle(const Quat& a, const Quat& b);
// Spherical interpolation along the shorter arc (t in 0..1), the same bits on every build.
Quat quat_slerp(const Quat& a, const Quat& b, float t);

float angle_between(const Vec3& a, const Vec3& b);  // degrees, 0..180
float distance(const Vec3& a, const Vec3& b);
Vec3 move_towards(const Vec3& from, const Vec3& to, float max_step);
float move_towards(float from, float to, float max_step);
float repeat(float t, float length);
float delta_angle(float from, float to);  // shortest signed difference in degrees
float lerp_angle(float a, float b, float t);

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 point_at(float distance) const { return origin + direction * distance; }
};

struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0;  // plane: dot(normal, p) + distance = 0
  static Plane from_normal_point(const Vec3& normal, const Vec3& point);
  // Distance along the ray to the plane, if it meets it in front of its origin.
  std::optional<float> raycast(const Ray& ray) const;
};

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};
  bool contains(const Vec3& p) const;
};

}  // namespace platform
