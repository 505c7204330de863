#pragma once
// A sphere collider; a non-uniform object scale uses its largest component for the radius.
#include "platform/physics/collider.h"

namespace platform {

class SphereCollider : public Collider {
 public:
  const Vec3& center() const { return center_; }
  void set_center(const Vec3& center);
  float radius() const { return radius_; }
  // Negative counts as positive.
  void set_radius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale, bool dynamic) const override;
  Vec3 shape_center() const override { return center_; }

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
};

}  // namespace platform
