#pragma once
// Position, rotation and scale of a scene object relative to its parent.
#include "platform/math/math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class Object;

enum class Space { self, world };

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return *owner_; }

  // local
  const Vec3& local_position() const { return local_position_; }
  void set_local_position(const Vec3& p) {
    local_position_ = p;
    touch();
  }
  const Quat& local_rotation() const { return local_rotation_; }
  void set_local_rotation(const Quat& q) {
    local_rotation_ = glm::normalize(q);
    touch();
  }
  const Vec3& local_scale() const { return local_scale_; }
  void set_local_scale(const Vec3& s) {
    local_scale_ = s;
    touch();
  }
  Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
  void set_local_euler_angles(const Vec3& degrees) {
    local_rotation_ = quat_from_euler(degrees);
    touch();
  }

  // world
  Vec3 position() const;
  void set_position(const Vec3& p);
  Quat rotation() const;
  void set_rotation(const Quat& q);
  Vec3 euler_angles() const { return euler_from_quat(rotation()); }
  void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
  Vec3 lossy_scale() const;
  Mat4 local_to_world() const;
  Mat4 world_to_local() const;

  Vec3 forward() const { return rotation() * vec_forward(); }
  Vec3 right() const { return rotation() * vec_right(); }
  Vec3 up() const { return rotation() * vec_up(); }

  Vec3 transform_point(const Vec3& local) const;
  Vec3 inverse_transform_point(const Vec3& world) const;
  Vec3 transform_direction(const Vec3& local) const { return rotation() * local; }
  Vec3 inverse_transform_direction(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  void translate(const Vec3& delta, Space space = Space::self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::self);
  void rotate(const Vec3& euler_degrees, Space space = Space::self);
  void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
  void look_at(const Vec3& target, const Vec3& up = vec_up());

  // hierarchy
  Transform* parent() const { return parent_; }
  // keep_world: the object stays where it is in the world (its local values change).
  void set_parent(Transform* parent, bool keep_world = true);
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // A descendant by name, or by a path of names separated by '/'.
  Transform* find(std::string_view path) const;
  Transform& root();
  bool is_child_of(const Transform& ancestor) const;
  std::size_t sibling_index() const;
  void set_sibling_index(std::size_t index);
  void set_as_last_sibling();
  void set_as_first_sibling() { set_sibling_index(0); }

  // Change stamps, so systems that mirror transforms (physics) skip the unchanged ones: every
  // change of a local pose or a parent takes a new stamp from one counter.
  static std::uint64_t latest_stamp() { return stamp_counter_; }
  // Whether the world pose may have changed since the counter read `stamp`.
  bool changed_since(std::uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->stamp_ > stamp) return true;
    return false;
  }

 private:
  friend class Object;
  friend class Engine;
  void detach_from_parent();
  void touch() { stamp_ = ++stamp_counter_; }

  Object* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_{0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1};
  std::uint64_t stamp_ = 0;
  inline static std::uint64_t stamp_counter_ = 0;
};

}  // namespace platform
