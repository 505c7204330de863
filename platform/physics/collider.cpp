/*
 * Connects a collider to the physics world and tells that world when a setting changes. Without a
 * world the setters just store their values.
 */
#include "platform/physics/collider.h"

#include "platform/physics/bullet_state.h"
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Defined here because the header only declares ColliderState, and the unique_ptr needs the full
// type.
Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->remove(*this);
}

void Collider::on_enable() { PhysicsWorld::of(engine()).add(*this); }

void Collider::on_disable() {
  if (world_) world_->remove(*this);
}

void Collider::set_is_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  shape_changed();
}

void Collider::set_material(const PhysicsMaterial& m) {
  // NaN and infinities become 0, and so does -0.2. An infinite bounciness also becomes 0, while
  // 1.5 is clamped to 1.
  auto non_negative = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
  material_.friction = non_negative(m.friction);
  material_.bounciness = std::isfinite(m.bounciness) ? std::clamp(m.bounciness, 0.0f, 1.0f) : 0.0f;
  material_.rolling_friction = non_negative(m.rolling_friction);
  shape_changed();
}

Rigidbody* Collider::attached_rigidbody() const { return state_ ? state_->attached : nullptr; }

void Collider::shape_changed() {
  if (world_) world_->changed(*this);
}

}  // namespace platform
