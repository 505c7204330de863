/*
 * Stores a centre and radius, asks for a new shape when either changes, and builds a Bullet sphere
 * from the scaled radius.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/physics/bullet_state.h"

#include <cmath>

namespace platform {

void SphereCollider::set_center(const Vec3& center) {
  center_ = center;
  shape_changed();
}

void SphereCollider::set_radius(float radius) {
  radius_ = std::abs(radius);
  shape_changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::build_shape(const Vec3& scale, bool) const {
  // Mirrored axes count by size: radius 0.5 at scale (1, -3, 2) gives 1.5.
  const Vec3 s = glm::abs(scale);
  return std::make_unique<btSphereShape>(radius_ * std::max({s.x, s.y, s.z}));
}

}  // namespace platform
