#pragma once
// A rigid body: the object's colliders (and those of its children without a body of their own)
// move as one under gravity, forces and contacts, and the object's transform follows it after each
// physics step. A kinematic body is moved by its transform instead and pushes what it meets, with
// the velocity of that motion. Moving a dynamic body's transform teleports it at the next step,
// keeping its velocity and its sleep.
#include "platform/engine/component.h"
#include "platform/math/math.h"

#include <memory>

namespace platform {

class PhysicsWorld;

namespace detail {
struct BodyState;
class BodyBuilder;
}

enum class ForceMode {
  force,    // newtons, acting over the next physics step
  impulse,  // newton-seconds, changing the velocity at once
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // Bad values (not finite, or a mass <= 0) are logged and ignored.
  float mass() const { return mass_; }
  void set_mass(float mass);
  // Velocity lost per second: v' = v * exp(-drag * t).
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use);
  bool is_kinematic() const { return kinematic_; }
  void set_is_kinematic(bool kinematic);
  // Sweeps fast motion so the body cannot pass through thin walls between two steps.
  bool continuous_collision() const { return continuous_; }
  void set_continuous_collision(bool on);
  // The body falls asleep once its speed (units/s) and turn rate (rad/s) both stay below these for
  // PhysicsWorld::sleep_delay seconds.
  float sleep_speed() const { return sleep_speed_; }
  float sleep_turn_rate() const { return sleep_turn_rate_; }
  void set_sleep_thresholds(float speed, float turn_rate);

  // Exactly zero while asleep.
  Vec3 velocity() const;
  void set_velocity(const Vec3& v);
  Vec3 angular_velocity() const;  // rad/s
  void set_angular_velocity(const Vec3& w);
  // Wakes the body unless the vector is zero; ignored on kinematic bodies.
  void add_force(const Vec3& v, ForceMode mode = ForceMode::force);
  void add_impulse(const Vec3& impulse) { add_force(impulse, ForceMode::impulse); }

  // Stops the body where it is (velocities zero) until a force, an impulse, a velocity or a
  // moving kinematic body wakes it.
  void sleep();
  void wake_up();
  bool is_sleeping() const;

  void on_enable() override;
  void on_disable() override;

 private:
  friend class PhysicsWorld;
  friend class detail::BodyBuilder;
  void push_settings();

  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  bool continuous_ = true;
  float sleep_speed_ = 0.05f;
  float sleep_turn_rate_ = 0.5f;
  // Kept while the body is not in a world, applied when it joins one.
  Vec3 pending_velocity_{0};
  Vec3 pending_angular_velocity_{0};
  bool pending_sleep_ = false;
  PhysicsWorld* world_ = nullptr;  // while enabled
  std::unique_ptr<detail::BodyState> state_;
};

}  // namespace platform
