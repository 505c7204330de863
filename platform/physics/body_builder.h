#pragma once
// Inside the physics room only: turns colliders and bodies into Bullet objects and shapes and puts
// them into the world. A static collider or a trigger gets an object of its own; the other
// colliders of a body are its parts, one shape or a compound of them.
#include "platform/engine/transform.h"
#include "platform/physics/bullet_state.h"

#include <vector>

namespace platform {

class Collider;
class Rigidbody;

namespace detail {

inline Pose read_pose(const Transform& t) { return {t.position(), t.rotation(), t.lossy_scale()}; }

inline btTransform to_bt(const Vec3& position, const Quat& rotation) {
  return btTransform(to_bt(rotation), to_bt(position));
}

// Where a collider's shape sits: the object's pose moved by the scaled centre.
inline btTransform shape_transform(const Pose& p, const Vec3& center) {
  return to_bt(p.position + p.rotation * (p.scale * center), p.rotation);
}

class BodyBuilder {
 public:
  explicit BodyBuilder(btDiscreteDynamicsWorld& world) : world_(world) {}

  // The collider is built again at the next flush of the world.
  void mark(Collider& c);
  // Takes a body out of the world until its shape is rebuilt (before one of its parts changes).
  void detach(Rigidbody& b);
  bool any_dirty = false;  // something was marked or detached since the world's last flush

  // A collider's shape from its object's pose, then its own object in the world or its place in
  // its body's parts (the body is detached to take it).
  void rebuild(Collider& c);
  // A body with the shapes of those colliders that are its parts, back in the world.
  void rebuild(Rigidbody& rb, const std::vector<Collider*>& colliders);
  // Damping, sleep thresholds, gravity, material and sweeping from the body's settings.
  void push_settings(Rigidbody& rb);

  // The collider a Bullet object stands for; for a body, the part of the given child index (the
  // first part when the index names none).
  static Collider* collider_of(const btCollisionObject& o, int child);

 private:
  // A part's shape pose in the body object's frame.
  static btTransform relative(const Rigidbody& rb, const Pose& body, const Collider& part);

  btDiscreteDynamicsWorld& world_;
  btEmptyShape empty_shape_;  // the shape of a body without parts
};

}  // namespace detail
}  // namespace platform
