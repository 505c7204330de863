/*
 * Checks and stores a body's settings and passes velocities, forces and sleep on to Bullet. A
 * setting goes into its field first, then the world either pushes it into the live body or
 * rebuilds the body. Enabling only registers with the world and the Bullet body appears at its
 * next flush, so until then, as while disabled, velocity and sleep calls work on the pending
 * fields.
 */
#include "platform/physics/rigidbody.h"

#include "platform/device/log.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/physics_world.h"

#include <cmath>

namespace platform {

namespace {
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // remove clears world_, so a body that was already disabled is not removed twice.
  if (world_) world_->remove(*this);
}

void Rigidbody::on_enable() { PhysicsWorld::of(engine()).add(*this); }

void Rigidbody::on_disable() {
  if (world_) world_->remove(*this);
}

void Rigidbody::set_mass(float mass) {
  if (!(mass > 0) || !std::isfinite(mass)) {
    log::error("Rigidbody.set_mass: {} on \"{}\" is not a positive mass", mass, object().name());
    return;
  }
  mass_ = mass;
  // Mass needs the body rebuilt but leaves the collider shapes as they are, hence false.
  if (world_) world_->changed(*this, false);
}

void Rigidbody::set_drag(float drag) {
  if (!(drag >= 0) || !std::isfinite(drag)) {
    log::error("Rigidbody.set_drag: {} on \"{}\" is not a drag >= 0", drag, object().name());
    return;
  }
  drag_ = drag;
  push_settings();
}

void Rigidbody::set_angular_drag(float drag) {
  if (!(drag >= 0) || !std::isfinite(drag)) {
    log::error("Rigidbody.set_angular_drag: {} on \"{}\" is not a drag >= 0", drag, object().name());
    return;
  }
  angular_drag_ = drag;
  push_settings();
}

void Rigidbody::set_use_gravity(bool use) {
  use_gravity_ = use;
  push_settings();
}

void Rigidbody::set_is_kinematic(bool kinematic) {
  // Setting the same value again must not cost a rebuild of the body and its parts.
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  // Mesh parts change between triangles and hulls, so the parts are rebuilt too.
  if (world_) world_->changed(*this, true);
}

void Rigidbody::set_continuous_collision(bool on) {
  continuous_ = on;
  push_settings();
}

void Rigidbody::set_sleep_thresholds(float speed, float turn_rate) {
  if (!(speed >= 0) || !(turn_rate >= 0) || !std::isfinite(speed) || !std::isfinite(turn_rate)) {
    log::error("Rigidbody.set_sleep_thresholds: {} and {} on \"{}\" must be >= 0", speed, turn_rate, object().name());
    return;
  }
  sleep_speed_ = speed;
  sleep_turn_rate_ = turn_rate;
  push_settings();
}

void Rigidbody::push_settings() {
  if (world_) world_->settings_changed(*this);
}

Vec3 Rigidbody::velocity() const {
  if (!state_ || !state_->body) return pending_velocity_;
  // Bullet may leave a small remainder in a sleeping body, so zero is returned outright.
  if (is_sleeping()) return Vec3(0);
  return detail::from_bt(state_->body->getLinearVelocity());
}

Vec3 Rigidbody::angular_velocity() const {
  if (!state_ || !state_->body) return pending_angular_velocity_;
  if (is_sleeping()) return Vec3(0);
  return detail::from_bt(state_->body->getAngularVelocity());
}

void Rigidbody::set_velocity(const Vec3& v) {
  if (!finite(v)) {
    log::error("Rigidbody.set_velocity: not finite on \"{}\"", object().name());
    return;
  }
  if (!state_ || !state_->body) {
    pending_velocity_ = v;
    return;
  }
  // A kinematic body's velocity comes from the motion of its transform, so one set here would not
  // last.
  if (kinematic_) return;
  state_->body->setLinearVelocity(detail::to_bt(v));
  // Zero does not wake the body, so stopping one that is asleep leaves it asleep.
  if (v != Vec3(0)) state_->body->activate(true);
}

void Rigidbody::set_angular_velocity(const Vec3& w) {
  if (!finite(w)) {
    log::error("Rigidbody.set_angular_velocity: not finite on \"{}\"", object().name());
    return;
  }
  if (!state_ || !state_->body) {
    pending_angular_velocity_ = w;
    return;
  }
  if (kinematic_) return;
  state_->body->setAngularVelocity(detail::to_bt(w));
  if (w != Vec3(0)) state_->body->activate(true);
}

void Rigidbody::add_force(const Vec3& v, ForceMode mode) {
  if (!finite(v)) {
    log::error("Rigidbody.add_force: not finite on \"{}\"", object().name());
    return;
  }
  if (kinematic_ || v == Vec3(0)) return;
  if (!state_ || !state_->body) {
    // An impulse becomes a change of velocity at the current mass: 10 newton-seconds on mass 2 add
    // 5 units/s. A force is dropped, as there is no step for it to act over.
    if (mode == ForceMode::impulse) pending_velocity_ += v / mass_;
    return;
  }
  btRigidBody& body = *state_->body;
  body.activate(true);
  if (mode == ForceMode::impulse) {
    body.applyCentralImpulse(detail::to_bt(v));
  } else {
    // Bullet adds up forces and clears them after the step, so a lasting push must be applied
    // again before each one.
    body.applyCentralForce(detail::to_bt(v));
  }
}

void Rigidbody::sleep() {
  if (kinematic_) return;
  if (!state_ || !state_->body) {
    pending_sleep_ = true;
    // Pending velocities are cleared too, so the body does not start moving when it is built.
    pending_velocity_ = pending_angular_velocity_ = Vec3(0);
    return;
  }
  detail::put_to_sleep(*state_->body);
}

void Rigidbody::wake_up() {
  pending_sleep_ = false;
  if (state_ && state_->body && !kinematic_) state_->body->activate(true);
}

bool Rigidbody::is_sleeping() const {
  if (!state_ || !state_->body) return pending_sleep_;
  // A body that Bullet has only marked as ready to sleep still counts as awake.
  return state_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace platform
