#include "platform/physics/box_collider.h"

#include "platform/physics/bullet_state.h"

#include <algorithm>

namespace platform {

void BoxCollider::set_center(const Vec3& center) {
  center_ = center;
  shape_changed();
}

void BoxCollider::set_size(const Vec3& size) {
  size_ = glm::abs(size);
  shape_changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::build_shape(const Vec3& scale, bool) const {
  const Vec3 half = glm::abs(size_ * scale) * 0.5f;
  auto box = std::make_unique<btBoxShape>(detail::to_bt(half));
  // The margin lies inside the box; keep it thinner than thin walls.
  const float thinnest = std::min({half.x, half.y, half.z});
  box->setMargin(std::clamp(thinnest * 0.5f, 0.001f, 0.04f));
  return box;
}

}  // namespace platform
