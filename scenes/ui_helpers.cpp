/*
 * Builds screen elements in layers: element() makes an object with its rectangle, and the other
 * builders add an image, a text or a button to it. canvas() stands apart, as it makes a root
 * without a parent. The builders return a reference to the new object or component, so callers can
 * go on to change what has no parameter here.
 */
#include "scenes/ui_helpers.h"

#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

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
  c.match_width_or_height = 0.5f;
  c.expand = true;
  o.add_component<platform::RectTransform>();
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
  return image(engine, parent, std::move(name), Rect::fill(), color, shown);
}

// There is no `shown` parameter: a text starts active and is hidden through its object or a hidden
// parent.
platform::Text& text(platform::Engine& engine, platform::Object& parent, std::string name, std::string content,
                     const Rect& rect, int size, platform::TextAnchor alignment) {
  auto& t = element(engine, parent, std::move(name), rect, true).add_component<platform::Text>(std::move(content), size);
  t.alignment = alignment;
  t.horizontal_overflow = platform::TextOverflow::overflow;
  t.outline = platform::TextOutline{};
  return t;
}

platform::Button& button(platform::Engine& engine, platform::Object& parent, std::string name, std::string label,
                         const Rect& rect, std::initializer_list<std::string_view> bindings, platform::Color color) {
  platform::Image& face = image(engine, parent, std::move(name), rect, color, true);
  auto& b = face.object().add_component<platform::Button>();
  // Bindings are added in the order listed. An empty list is allowed and leaves the button without
  // an operation.
  for (std::string_view binding : bindings) b.on_click.add_binding(binding);
  // The label is a child of the face and fills it, so it follows the button's size; callers fetch
  // it from there to restyle it.
  text(engine, face.object(), "label", std::move(label), Rect::fill(), 26);
  return b;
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

}  // namespace game::ui
