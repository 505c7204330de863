#pragma once
// What the UI painters share, for their use only: colour and point conversion to ImGui, how a
// control's state tints what it draws, where an element's units land in the list's pixels, the
// filled and outlined shapes, and drawing upright then turning into place.
#include "platform/desktop/ui_paint/geometry.h"
#include "platform/engine/object.h"
#include "platform/math/math.h"
#include "platform/render/color.h"

#include <imgui.h>

#include <optional>
#include <string_view>

namespace platform {
class Engine;
class Image;
class Selectable;
struct UiElement;
}  // namespace platform

namespace platform::desktop::ui_paint {

inline ImVec2 im(const Vec2& v) { return {v.x, v.y}; }
ImU32 to_u32(const Color& c);

// A component that is there and enabled.
template <class T>
T* live(const Object& o) {
  T* c = o.get_component<T>();
  return c && c->enabled() ? c : nullptr;
}

// How a control's state changes the colour of what it draws.
struct Look {
  float lighten = 0;     // toward white
  float darken = 1;      // times rgb
  float desaturate = 0;  // toward grey
  float alpha = 1;

  Color apply(Color c) const {
    const float grey = (c.r + c.g + c.b) / 3.0f;
    Vec3 rgb = glm::mix(Vec3(c), Vec3(grey), desaturate);
    rgb = glm::mix(rgb, Vec3(1), lighten) * darken;
    return {rgb, c.a * alpha};
  }
};

// What the pointer is doing this frame, as the UI's router sees it.
struct Pointer {
  const Selectable* under = nullptr;
  bool held_on_control = false;
};
Pointer pointer_state(const Engine& engine);

// A control's own look (hovered, pressed, disabled); what lies under a control fades with it when
// it cannot be used.
Look look_of(const Object& o, const Pointer& pointer);

// The element's local units to the list's pixels; nothing for a world canvas out of view.
std::optional<Affine2> element_affine(const Engine& engine, const UiElement& e, const Vec2& display);

// Polygons in local units, drawn through the map; nothing for fewer than three points or no alpha.
void fill(ImDrawList& list, const Affine2& a, const Polygon& local, const Color& c);
void outline(ImDrawList& list, const Affine2& a, const Polygon& local, const Color& c, float thickness);

// Rounded corners for anything smaller than the display: full-screen covers stay square.
Vec2 corner_radius(const Affine2& a, const Vec2& min, const Vec2& max, const Vec2& display);

// Names of sprites drawn as ellipses rather than (rounded) rectangles: those containing "circle",
// "knob" or "dot" (case-insensitive), as round UI sprites are usually named.
bool sprite_is_round(std::string_view sprite);

// The outline an element's image, shine and raw image are drawn in.
struct Shape {
  Polygon outline;  // the whole shape, local units
  bool elliptic = false;
};
Shape shape_of(const Image* image, const Affine2& a, const Vec2& min, const Vec2& max, const Vec2& display);

// The rectangle's top-left and size in pixels before rotation, and the linear part that rotates
// pixels drawn that way into place about the element's origin.
struct Upright {
  Vec2 top_left;
  Vec2 size;
  Vec2 origin;
  Vec2 col_x{1, 0}, col_y{0, 1};  // unit pixel axes after the rotation
  bool rotated = false;
};
Upright upright_box(const Affine2& a, const Vec2& min, const Vec2& max);

// Vertices added since `from` rotated into place.
void rotate_vertices(ImDrawList& list, int from, const Upright& u);

}  // namespace platform::desktop::ui_paint
