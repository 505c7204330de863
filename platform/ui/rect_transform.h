#pragma once
// Where a UI element sits inside its parent's rectangle. Anchors are fractions of the parent's
// rectangle; size_delta is the size beyond the anchors' span; anchored_position places the pivot
// relative to the anchors' reference point (the anchors' span at the pivot's fraction). Rotation
// (about the view axis, counter-clockwise in degrees) and scale come from the object's own
// Transform and act about the pivot. Screen points are pixels from the bottom-left corner, y up.
#include "platform/engine/component.h"
#include "platform/math/math.h"

#include <array>
#include <optional>

namespace platform {

struct UiFrame;

class RectTransform : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{0, 0};
  Vec2 size_delta{100, 100};

  // Where the element sits instead while its canvas's screen is taller than wide; none: where the
  // fields above say. Only the layout reads it: the size and offset helpers below work on the
  // fields above.
  struct Placement {
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0, 0};
    Vec2 size_delta{100, 100};
  };
  std::optional<Placement> portrait;

  // The rectangle's corners relative to its anchor corners.
  Vec2 offset_min() const { return anchored_position - size_delta * pivot; }
  Vec2 offset_max() const { return anchored_position + size_delta * (Vec2(1) - pivot); }
  void set_offset_min(const Vec2& v);
  void set_offset_max(const Vec2& v);
  // Fills the parent with a margin of zero.
  void stretch();

  // The size in its own units, given the parent's current rectangle.
  Vec2 size() const;
  // Resizes without moving the pivot: the lower offset moves by (old - new) * pivot and the upper
  // by (new - old) * (1 - pivot), per axis.
  void set_size(const Vec2& size);
  void set_size_with_current_anchors(int axis, float size);

  float rotation_z() const;
  void set_rotation_z(float degrees);

  // Laid out through the parent chain up to the canvas.
  UiFrame frame() const;
  // bottom-left, top-left, top-right, bottom-right, in screen pixels
  std::array<Vec2, 4> screen_corners() const;
  bool contains_screen_point(const Vec2& point) const;

 private:
  Vec2 parent_size() const;
};

}  // namespace platform
