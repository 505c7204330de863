#include "platform/desktop/ui_paint/paint_common.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_input_system.h"
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace platform::desktop::ui_paint {

namespace {

constexpr Look kHovered{0.14f, 1, 0, 1};
constexpr Look kPressed{0, 0.72f, 0, 1};
constexpr Look kDisabled{0, 0.8f, 0.7f, 0.55f};
constexpr float kDisabledChildAlpha = 0.55f;

Selectable* own_selectable(const Object& o) {
  for (Selectable* s : o.get_components<Selectable>())
    if (s->enabled()) return s;
  return nullptr;
}

std::vector<ImVec2> to_pixels(const Affine2& a, const Polygon& local) {
  Polygon px;
  px.reserve(local.size());
  for (const Vec2& p : local) px.push_back(a(p));
  make_clockwise_on_screen(px);
  std::vector<ImVec2> out;
  out.reserve(px.size());
  for (const Vec2& p : px) out.push_back(im(p));
  return out;
}

}  // namespace

ImU32 to_u32(const Color& c) {
  auto byte = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

Pointer pointer_state(const Engine& engine) {
  Pointer p;
  const Input* in = engine.system<Input>();
  if (!in) return p;
  p.under = ui_hit_selectable(engine, in->mouse_position());
  const UiInputSystem* router = engine.system<UiInputSystem>();
  p.held_on_control = in->get_mouse_button(0) && router && router->press_on_control();
  return p;
}

Look look_of(const Object& o, const Pointer& pointer) {
  if (const Selectable* s = own_selectable(o)) {
    if (!s->interactable) return kDisabled;
    if (pointer.under == s) return pointer.held_on_control ? kPressed : kHovered;
    return {};
  }
  // the label and icon of a control that cannot be used fade with it
  for (const Object* p = o.parent(); p; p = p->parent())
    if (const Selectable* s = own_selectable(*p)) {
      Look l;
      if (!s->interactable) l.alpha = kDisabledChildAlpha;
      return l;
    }
  return {};
}

std::optional<Affine2> element_affine(const Engine& engine, const UiElement& e, const Vec2& display) {
  const Canvas* canvas = e.frame.canvas;
  if (!canvas) return std::nullopt;
  const Vec2 screen = screen_size(engine);
  if (canvas->mode != CanvasMode::world) return screen_affine(e.frame.to_screen, screen, display);

  const Camera* cam = Camera::main(engine);
  if (!cam) return std::nullopt;
  const Transform& tf = canvas->object().transform();
  bool behind = false;
  auto project = [&](const Vec2& local) {
    const Vec2 on_canvas{e.frame.to_screen * glm::vec3(local, 1)};
    const Vec3 s = cam->world_to_screen_point(tf.transform_point({on_canvas, 0}));
    if (s.z <= cam->near_clip) behind = true;
    return Vec2{s.x * display.x / screen.x, (screen.y - s.y) * display.y / screen.y};
  };
  // small enough on screen to treat as flat
  Affine2 a;
  a.origin = project({0, 0});
  a.ex = project({1, 0}) - a.origin;
  a.ey = project({0, 1}) - a.origin;
  if (behind) return std::nullopt;
  return a;
}

void fill(ImDrawList& list, const Affine2& a, const Polygon& local, const Color& c) {
  if (local.size() < 3 || c.a <= 0) return;
  const auto px = to_pixels(a, local);
  list.AddConvexPolyFilled(px.data(), static_cast<int>(px.size()), to_u32(c));
}

void outline(ImDrawList& list, const Affine2& a, const Polygon& local, const Color& c, float thickness) {
  if (local.size() < 3 || c.a <= 0) return;
  const auto px = to_pixels(a, local);
  list.AddPolyline(px.data(), static_cast<int>(px.size()), to_u32(c), ImDrawFlags_Closed, thickness);
}

Vec2 corner_radius(const Affine2& a, const Vec2& min, const Vec2& max, const Vec2& display) {
  const Vec2 s = a.scale();
  if (s.x <= 0 || s.y <= 0) return Vec2(0);
  const Vec2 size_px = (max - min) * s;
  if (size_px.x >= display.x * 0.98f && size_px.y >= display.y * 0.98f) return Vec2(0);
  const float ui_scale = std::max(display.y / 720.0f, 0.25f);
  const float r = std::min(0.22f * std::min(size_px.x, size_px.y), 14.0f * ui_scale);
  return Vec2(r) / s;
}

bool sprite_is_round(std::string_view sprite) {
  std::string lower(sprite);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("circle") != std::string::npos || lower.find("knob") != std::string::npos ||
         lower.find("dot") != std::string::npos;
}

Shape shape_of(const Image* image, const Affine2& a, const Vec2& min, const Vec2& max, const Vec2& display) {
  Shape s;
  s.elliptic = image && sprite_is_round(image->sprite);
  s.outline = s.elliptic ? ellipse(min, max) : rounded_rect(min, max, corner_radius(a, min, max, display));
  return s;
}

Upright upright_box(const Affine2& a, const Vec2& min, const Vec2& max) {
  const Vec2 s = a.scale();
  Upright u;
  u.origin = a.origin;
  u.top_left = a.origin + Vec2{min.x * s.x, -max.y * s.y};
  u.size = (max - min) * s;
  if (!a.upright() && s.x > 0 && s.y > 0) {
    u.rotated = true;
    u.col_x = a.ex / s.x;
    u.col_y = -a.ey / s.y;
  }
  return u;
}

void rotate_vertices(ImDrawList& list, int from, const Upright& u) {
  if (!u.rotated) return;
  for (int i = from; i < list.VtxBuffer.Size; ++i) {
    ImVec2& p = list.VtxBuffer[i].pos;
    const Vec2 d = Vec2{p.x, p.y} - u.origin;
    p = im(u.origin + u.col_x * d.x + u.col_y * d.y);
  }
}

}  // namespace platform::desktop::ui_paint
