#pragma once
// Laying out UI trees in screen pixels, and the order they draw in.
//
// Draw order (later draws on top): world canvases first, then camera canvases, then overlay
// canvases; within a kind by sort_order, then by creation. Inside a canvas, parents draw before
// their children and earlier siblings before later ones, so a later sibling and a deeper element
// are on top. Hidden objects and everything under them are left out. An object under a canvas
// without a RectTransform takes its parent's rectangle unchanged.
#include "platform/math/math.h"

#include <array>
#include <optional>
#include <vector>

namespace platform {

class Canvas;
class Engine;
class Object;
class RectTransform;

struct UiFrame {
  glm::mat3 to_screen{1};  // local units (pivot at the origin) to screen pixels (world canvas: its units)
  Vec2 min{0}, max{0};     // the rectangle in local units
  Canvas* canvas = nullptr;  // the root canvas; null when the element is under none
  bool portrait = false;     // the root canvas's screen is taller than wide

  Vec2 size() const { return max - min; }
  std::array<Vec2, 4> corners() const;  // bottom-left, top-left, top-right, bottom-right
  // Null when the element is scaled to nothing.
  std::optional<Vec2> to_local(const Vec2& screen) const;
  bool contains(const Vec2& screen) const;
  // A local point as a fraction of the rectangle, (0, 0) bottom-left to (1, 1) top-right.
  Vec2 normalized(const Vec2& local) const;
};

struct UiElement {
  Object* object = nullptr;
  RectTransform* rect = nullptr;  // null for an object laid out as its parent
  UiFrame frame;
};

UiFrame ui_frame(const Object& object);
// Every shown element under an enabled root canvas, in draw order.
std::vector<UiElement> ui_draw_order(const Engine& engine);

}  // namespace platform
