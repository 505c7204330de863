#include "scenes/ui_helpers.h"

#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "scripts/screens/LoadingProgress.h"

#include <algorithm>

namespace game::ui {

namespace {

// The active state is set before the caller adds its image or text, so on a hidden element that
// component joins an object that is already inactive.
platform::Object& element(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect,
                          bool shown) {
  platform::Object& o = engine.create_object(std::move(name), &parent);
  auto& rt = o.add_component<platform::RectTransform>();
  rt.anchor_min = rect.anchor_min;
  rt.anchor_max = rect.anchor_max;
  rt.anchored_position = rect.position;
  // A difference from the anchored area, not always the full size: with both anchors at one point
  // it is the size itself, while Rect::fill() spans the parent and adds 0.
  rt.size_delta = rect.size;
  rt.pivot = rect.pivot;
  o.set_active(shown);
  return o;
}

}  // namespace

platform::Object& canvas(platform::Engine& engine, std::string name, int sort_order) {
  platform::Object& o = engine.create_object(std::move(name));
  auto& c = o.add_component<platform::Canvas>();
  c.sort_order = sort_order;
  c.reference_resolution = kReferenceResolution;
  c.shorter_side = true;
  o.add_component<platform::RectTransform>();
  return o;
}

bool portrait(const platform::Engine& engine) {
  const platform::Vec2 s = platform::screen_size(engine);
  return s.y > s.x;
}

platform::Object& safe_area(platform::Object& o) {
  if (!o.get_component<platform::SafeArea>()) o.add_component<platform::SafeArea>();
  return o;
}

platform::Object& portrait(platform::Object& o, const Rect& rect) {
  auto* rt = o.get_component<platform::RectTransform>();
  rt->portrait = platform::RectTransform::Placement{rect.anchor_min, rect.anchor_max, rect.pivot, rect.position, rect.size};
  return o;
}

platform::Object& group(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect,
                        bool shown) {
  return element(engine, parent, std::move(name), rect, shown);
}

platform::Image& image(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect,
                       platform::Color color, bool shown) {
  auto& img = element(engine, parent, std::move(name), rect, shown).add_component<platform::Image>();
  img.color = color;
  return img;
}

platform::Image& panel(platform::Engine& engine, platform::Object& parent, std::string name, platform::Color color,
                       bool shown) {
  platform::Image& p = image(engine, parent, std::move(name), Rect::fill(), color, shown);
  safe_area(p.object());
  return p;
}

platform::Text& text(platform::Engine& engine, platform::Object& parent, std::string name, std::string content,
                     const Rect& rect, int size, platform::TextAnchor alignment) {
  auto& t = element(engine, parent, std::move(name), rect, true)
                .add_component<platform::Text>(std::move(content), std::max(size, kMinTextUnits));
  t.alignment = alignment;
  t.horizontal_overflow = platform::TextOverflow::overflow;
  t.outline = platform::TextOutline{};
  return t;
}

namespace {

// A button's face with its bindings; r comes back as laid out.
platform::Button& button_face(platform::Engine& engine, platform::Object& parent, std::string name, Rect& r,
                              std::initializer_list<std::string_view> bindings, platform::Color color) {
  // A size from the anchors' span is the caller's; a fixed one is kept big enough for a thumb.
  for (int axis = 0; axis < 2; ++axis)
    if (r.anchor_min[axis] == r.anchor_max[axis]) r.size[axis] = std::max(r.size[axis], kMinTouchUnits);
  platform::Image& face = image(engine, parent, std::move(name), r, color, true);
  auto& b = face.object().add_component<platform::Button>();
  for (std::string_view binding : bindings) b.on_click.add_binding(binding);
  return b;
}

}  // namespace

platform::Button& button(platform::Engine& engine, platform::Object& parent, std::string name, std::string label,
                         const Rect& rect, std::initializer_list<std::string_view> bindings, platform::Color color) {
  Rect r = rect;
  platform::Button& b = button_face(engine, parent, std::move(name), r, bindings, color);
  text(engine, b.object(), "label", std::move(label), Rect::fill(), 26);
  return b;
}

platform::Button& icon_button(platform::Engine& engine, platform::Object& parent, std::string name, Icon icon,
                              const Rect& rect, std::initializer_list<std::string_view> bindings, platform::Color color) {
  Rect r = rect;
  platform::Button& b = button_face(engine, parent, std::move(name), r, bindings, color);
  platform::Object& face_object = b.object();
  // Strokes sized by the button's shorter side, white on its face.
  const float s = std::min(r.size.x, r.size.y);
  auto stroke = [&](const char* part, platform::Vec2 at, platform::Vec2 size, float degrees) {
    platform::Image& line = image(engine, face_object, part, Rect::at({0.5f, 0.5f}, at, size), {1, 1, 1, 1});
    line.raycast_target = false;
    if (degrees != 0) line.object().get_component<platform::RectTransform>()->set_rotation_z(degrees);
  };
  switch (icon) {
    case Icon::pause:
      stroke("bar left", {-s * 0.13f, 0}, {s * 0.14f, s * 0.46f}, 0);
      stroke("bar right", {s * 0.13f, 0}, {s * 0.14f, s * 0.46f}, 0);
      break;
    case Icon::close:
      stroke("stroke up", {0, 0}, {s * 0.56f, s * 0.12f}, 45);
      stroke("stroke down", {0, 0}, {s * 0.56f, s * 0.12f}, -45);
      break;
  }
  return b;
}

platform::Image& text_plate(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect) {
  // Dark enough that white text over a white sky behind it still reads at 4.5:1.
  platform::Image& plate = image(engine, parent, std::move(name), rect, {0.04f, 0.07f, 0.1f, 0.72f}, true);
  plate.raycast_target = false;
  return plate;
}

platform::Image& fill_bar(platform::Engine& engine, platform::Object& parent, std::string name, const Rect& rect,
                          platform::Color color) {
  // The name is copied here and moved from in the second call; swapping the two would lose it.
  // "power" gives "power track" with a child "power".
  platform::Image& track = image(engine, parent, name + " track", rect, {0, 0, 0, 0.5f}, true);
  track.raycast_target = false;
  platform::Image& bar = image(engine, track.object(), std::move(name), Rect::fill(), color, true);
  bar.raycast_target = false;
  bar.fill_method = platform::FillMethod::horizontal;
  bar.fill_origin = platform::FillOrigin::left;
  // Starts empty. The caller gets the inner fill, so hiding that object leaves the dark track
  // visible; to hide both, hide its parent.
  bar.set_fill_amount(0);
  return bar;
}

platform::Image& loading_bar(platform::Engine& engine, platform::Object& parent, platform::Vec2 at) {
  text(engine, parent, "loading caption", "Loading...", Rect::at({0.5f, 0.5f}, at + platform::Vec2(0, 30), {600, 70}), 44);
  return fill_bar(engine, parent, "loading progress", Rect::at({0.5f, 0.5f}, at - platform::Vec2(0, 30), {480, 20}),
                  {0.16f, 0.55f, 0.32f, 1});
}

LoadingProgress& loading_progress(platform::Engine& engine, platform::Object& parent, float seconds, platform::Vec2 at) {
  auto& progress = parent.add_component<LoadingProgress>();
  progress.seconds = seconds;
  progress.bar = &loading_bar(engine, parent, at);
  return progress;
}

}  // namespace game::ui
