/*
 * Converts between edges, size and rotation and the stored anchor fields. Edge and size setters
 * work out both offsets, then derive size_delta and anchored_position from them. Sizes and screen
 * queries depend on the parent chain through ui_frame, so they are computed on each call.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/object.h"
#include "platform/ui/ui_layout.h"

#include <cmath>
#include <stdexcept>

namespace platform {

void RectTransform::set_offset_min(const Vec2& v) {
  // Read before size_delta changes, because offset_max() is derived from it. With a centred pivot
  // and offsets -50 and 50, a new minimum of -30 gives size 80 and position 10.
  const Vec2 upper = offset_max();
  size_delta = upper - v;
  anchored_position = v + size_delta * pivot;
}

void RectTransform::set_offset_max(const Vec2& v) {
  const Vec2 lower = offset_min();
  size_delta = v - lower;
  anchored_position = lower + size_delta * pivot;
}

void RectTransform::stretch() {
  anchor_min = Vec2(0);
  anchor_max = Vec2(1);
  size_delta = Vec2(0);
  anchored_position = Vec2(0);
}

Vec2 RectTransform::parent_size() const {
  // Without a parent the anchors span nothing, so size() is just size_delta.
  const Object* p = object().parent();
  return p ? ui_frame(*p).size() : Vec2(0);
}

Vec2 RectTransform::size() const { return (anchor_max - anchor_min) * parent_size() + size_delta; }

void RectTransform::set_size(const Vec2& size) {
  const Vec2 old = this->size();
  // Growing a width from 100 to 200 with pivot 0.25 at position 0 moves the offsets from -25 and
  // 75 to -50 and 150, leaving the position at 0.
  const Vec2 lower = offset_min() + (old - size) * pivot;
  const Vec2 upper = offset_max() + (size - old) * (Vec2(1) - pivot);
  size_delta = upper - lower;
  anchored_position = lower + size_delta * pivot;
}

void RectTransform::set_size_with_current_anchors(int axis, float size) {
  if (axis != 0 && axis != 1) throw std::invalid_argument("axis must be 0 (horizontal) or 1 (vertical)");
  Vec2 s = this->size();
  s[axis] = size;
  set_size(s);
}

float RectTransform::rotation_z() const {
  const Vec3 ex = transform().local_rotation() * Vec3(1, 0, 0);
  // atan2 yields -180 to 180, so a rotation set as 270 reads back as about -90.
  return std::atan2(ex.y, ex.x) * kRad2Deg;
}

void RectTransform::set_rotation_z(float degrees) { transform().set_local_euler_angles({0, 0, degrees}); }

UiFrame RectTransform::frame() const { return ui_frame(object()); }

std::array<Vec2, 4> RectTransform::screen_corners() const { return frame().corners(); }

bool RectTransform::contains_screen_point(const Vec2& point) const { return frame().contains(point); }

}  // namespace platform
