#pragma once
// The physics of one engine: a Bullet world stepped once per fixed step. Before each step bodies and
// colliders take their poses from their transforms; after it the moving bodies write theirs back,
// then the trigger entries of the step are reported to the components of both objects.
#include "platform/engine/engine.h"
#include "platform/physics/layers.h"

#include <limits>
#include <memory>
#include <optional>

namespace platform {

class Collider;
class Rigidbody;

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
};

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The engine's physics world, added on first use.
  static PhysicsWorld& of(Engine& engine);

  Vec3 gravity() const;
  void set_gravity(const Vec3& gravity);
  // Seconds a body stays below its sleep thresholds before it sleeps; shared by every world.
  static float sleep_delay();
  static void set_sleep_delay(float seconds);

  // Objects on layers a and b collide (and triggers report) unless turned off here.
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  // The nearest collider on a layer in the mask that the ray meets within max_distance; triggers
  // only when asked. Sees changes made to colliders and transforms since the last step.
  std::optional<RaycastHit> raycast(const Ray& ray, float max_distance = std::numeric_limits<float>::infinity(),
                                    LayerMask mask = Layers::kDefaultRaycast, bool include_triggers = false);

  void fixed_step(float dt) override;

  std::size_t collider_count() const;  // enabled colliders
  std::size_t body_count() const;      // enabled bodies

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;
  void add(Collider& c);
  void remove(Collider& c);
  void changed(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void changed(Rigidbody& b, bool parts_too);
  void settings_changed(Rigidbody& b);

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
