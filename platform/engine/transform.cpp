/*
 * Works out world poses on demand and keeps the links between parents and children. Only local
 * values are stored, so world getters climb to the root and world setters convert into the
 * parent's space first. Pose and parent changes take a new stamp through touch(); descendants need
 * none, because changed_since climbs the parents as well.
 */
#include "platform/engine/transform.h"

#include "platform/engine/object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Vec3 Transform::position() const {
  return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Transform::set_position(const Vec3& p) {
  // Under an unrotated parent at x 10 with scale 2, world x 14 is stored as local 2.
  local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
  touch();
}

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * local_rotation_) : local_rotation_;
}

void Transform::set_rotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
  // keeps rounding errors from building up.
  local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  touch();
}

// Multiplies the scales axis by axis and ignores rotations between levels. Skew from a rotated
// child under an unevenly scaled parent shows only in local_to_world().
Vec3 Transform::lossy_scale() const { return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_; }

Mat4 Transform::local_to_world() const {
  Mat4 m = glm::translate(Mat4(1), local_position_) * glm::mat4_cast(local_rotation_) * glm::scale(Mat4(1), local_scale_);
  return parent_ ? parent_->local_to_world() * m : m;
}

Mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::transform_point(const Vec3& local) const {
  // Scale, then rotation, then translation, the same order as the matrix in local_to_world().
  const Vec3 p = local_position_ + local_rotation_ * (local_scale_ * local);
  return parent_ ? parent_->transform_point(p) : p;
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
  // Undoes transform_point() backwards: the recursion removes the outermost ancestor first, then
  // this level's translation, rotation and scale.
  const Vec3 in_parent = parent_ ? parent_->inverse_transform_point(world) : world;
  const Vec3 unrotated = glm::inverse(local_rotation_) * (in_parent - local_position_);
  // An axis with scale 0 has no inverse; it yields 0 instead of infinity or NaN.
  auto safe_div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
  return {safe_div(unrotated.x, local_scale_.x), safe_div(unrotated.y, local_scale_.y),
          safe_div(unrotated.z, local_scale_.z)};
}

void Transform::translate(const Vec3& delta, Space space) {
  set_position(position() + (space == Space::self ? transform_direction(delta) : delta));
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  const Quat q = quat_angle_axis(degrees, axis);
  if (space == Space::self) {
    // Multiplying on the right turns about the object's own axes; the other branch multiplies the
    // world rotation on the left to turn about world axes.
    local_rotation_ = glm::normalize(local_rotation_ * q);
    touch();
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::rotate(const Vec3& euler_degrees, Space space) {
  const Quat q = quat_from_euler(euler_degrees);
  if (space == Space::self) {
    local_rotation_ = glm::normalize(local_rotation_ * q);
    touch();
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat q = quat_angle_axis(degrees, axis);
  // The same turn is applied to the offset and to the orientation. Turning 90 degrees about y
  // around the origin moves (0, 0, 1) to (1, 0, 0).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::length(d) > 1e-9f) set_rotation(quat_look_rotation(d, up));
}

// Keeps the local values, so the world pose may jump; set_parent() reads the world pose before
// calling this.
void Transform::detach_from_parent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  touch();
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->is_child_of(*this))) return;  // would make a cycle
  // World values and the active state must be read before the links change, since they depend on
  // the old parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossy_scale();
  const bool was_active = owner_->active_in_hierarchy();
  detach_from_parent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  touch();
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3(1);
    // World scale 6 under a parent of scale 2 becomes local 3. Where the parent's scale is 0, the
    // world value itself is stored.
    auto safe_div = [](float a, float s) { return s != 0 ? a / s : a; };
    local_scale_ = {safe_div(ws.x, ps.x), safe_div(ws.y, ps.y), safe_div(ws.z, ps.z)};
  }
  owner_->hierarchy_changed(was_active);
}

Transform* Transform::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->object().name() == head) {
      if (slash == std::string_view::npos) return c;
      // Siblings may share a name, so a failed search below one goes on to the next.
      if (Transform* t = c->find(path.substr(slash + 1))) return t;
    }
  }
  // A single name is looked for among the direct children first, then deeper. For "arm/hand", arm
  // must be a direct child while hand may lie at any depth below it.
  if (slash == std::string_view::npos) {
    for (Transform* c : children_)
      if (Transform* t = c->find(path)) return t;
  }
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// The search starts at the parent, so a transform is not its own child; set_parent() tests that
// case separately.
bool Transform::is_child_of(const Transform& ancestor) const {
  for (const Transform* t = parent_; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

std::size_t Transform::sibling_index() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<std::size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::set_sibling_index(std::size_t index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts positions after removal and is clamped to the end. Moving A to 2 in A, B, C
  // leaves B, C and gives B, C, A.
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(std::min(index, sib.size())), this);
}

void Transform::set_as_last_sibling() { set_sibling_index(parent_ ? parent_->children_.size() : 0); }

}  // namespace platform
