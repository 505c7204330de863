#pragma once
// A box collider: an axis-aligned box in the object's frame, scaled with the object.
#include "platform/physics/collider.h"

namespace platform {

class BoxCollider : public Collider {
 public:
  const Vec3& center() const { return center_; }
  void set_center(const Vec3& center);
  const Vec3& size() const { return size_; }
  // Negative components count as positive.
  void set_size(const Vec3& size);

 protected:
  std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale, bool dynamic) const override;
  Vec3 shape_center() const override { return center_; }

 private:
  Vec3 center_{0};
  Vec3 size_{1};
};

}  // namespace platform
