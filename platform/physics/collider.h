#pragma once
// Base of the collision shapes on scene objects. A collider moves with the Rigidbody on its object
// or the nearest parent that has one; without such a body it is static, and moving its transform
// teleports it. A trigger collides with nothing and reports bodies entering it instead.
#include "platform/engine/component.h"
#include "platform/math/math.h"

#include <memory>

class btCollisionShape;

namespace platform {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderState;
class BodyBuilder;
}

struct PhysicsMaterial {
  float friction = 0.6f;          // two surfaces in contact use the average of theirs
  float bounciness = 0.0f;        // 0..1; the average of the two surfaces
  float rolling_friction = 0.0f;  // resists rolling and spinning (a length); the larger of the two
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool trigger);
  const PhysicsMaterial& material() const { return material_; }
  // Values outside their range are clamped (friction and rolling friction >= 0, bounciness 0..1).
  void set_material(const PhysicsMaterial& material);
  // The body this collider moves with; null when static or not in a physics world.
  Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;

 protected:
  Collider();
  // The shape for an object of this lossy scale, centred on shape_center(); dynamic when it is a
  // part of a moving, non-kinematic body. Null: nothing to collide with yet.
  virtual std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale, bool dynamic) const = 0;
  virtual Vec3 shape_center() const { return Vec3(0); }
  // Subclasses call this when a property that shapes the collider changed.
  void shape_changed();

 private:
  friend class PhysicsWorld;
  friend class detail::BodyBuilder;
  bool is_trigger_ = false;
  PhysicsMaterial material_;
  PhysicsWorld* world_ = nullptr;  // while enabled
  std::unique_ptr<detail::ColliderState> state_;
};

}  // namespace platform
