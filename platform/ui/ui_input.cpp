#include "platform/ui/ui_input.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_layout.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

namespace {

// Returns the first active and enabled one whether or not it is interactable; the caller tests
// that itself, because the two cases are treated differently.
Selectable* live_selectable(const Object& o) {
  for (Selectable* s : o.get_components<Selectable>())
    if (s->is_active_and_enabled()) return s;
  return nullptr;
}

bool blocks_pointer(const Object& o) {
  for (Graphic* g : o.get_components<Graphic>())
    if (g->raycast_target && g->is_active_and_enabled()) return true;
  return false;
}

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

namespace {

struct UiHit {
  Selectable* control = nullptr;
  bool taken = false;  // a control or a blocking graphic is on top
};

UiHit ui_hit(const Engine& engine, const Vec2& screen_point) {
  const auto elements = ui_draw_order(engine);
  // A control that is not interactable lets presses through to the UI under it, not to the world.
  bool over_control = false;
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    const UiElement& e = *it;
    if (!e.frame.canvas || e.frame.canvas->mode == CanvasMode::world) continue;
    if (!e.frame.contains(screen_point)) continue;
    if (Selectable* own = live_selectable(*e.object)) {
      if (own->interactable) return {own, true};
      over_control = true;
      continue;
    }
    if (!blocks_pointer(*e.object)) continue;
    Selectable* owner = nullptr;
    for (const Object* p = e.object->parent(); p && !owner; p = p->parent()) owner = live_selectable(*p);
    if (!owner) return {nullptr, true};
    if (owner->interactable) return {owner, true};
    over_control = true;
  }
  return {nullptr, over_control};
}

}  // namespace

Selectable* ui_hit_selectable(const Engine& engine, const Vec2& screen_point) {
  return ui_hit(engine, screen_point).control;
}

bool ui_takes_press(const Engine& engine, const Vec2& screen_point) { return ui_hit(engine, screen_point).taken; }

Button* ui_hit_test(const Engine& engine, const Vec2& screen_point) {
  return dynamic_cast<Button*>(ui_hit_selectable(engine, screen_point));
}

bool press_button_by_binding(Engine& engine, std::string_view binding, std::string* error) {
  std::string why;
  const auto wanted = parse_binding(binding, &why);
  if (!wanted) return fail(error, fmt::format("'{}' is not a binding: {}", binding, why));

  std::vector<Button*> usable;
  std::vector<std::string> unusable;
  for (Button* b : engine.find_objects_of_type<Button>(true)) {
    if (!b->on_click.has_binding(*wanted)) continue;
    if (b->usable()) {
      usable.push_back(b);
      continue;
    }
    // The causes are tested from the outside in: a button that is both hidden and disabled is
    // reported as hidden.
    const char* why_not = !b->object().active_in_hierarchy() ? "hidden" : !b->enabled() ? "disabled" : "not interactable";
    unusable.push_back(fmt::format("'{}' ({})", b->object().name(), why_not));
  }
  if (usable.empty()) {
    if (unusable.empty()) return fail(error, fmt::format("no button is bound to {}", wanted->text()));
    return fail(error, fmt::format("no usable button is bound to {}: {}", wanted->text(), fmt::join(unusable, ", ")));
  }
  Button* chosen = usable.front();
  if (usable.size() > 1) {
    // the one drawn on top, as a player would see it
    const auto order = ui_draw_order(engine);
    auto rank = [&](const Button* b) {
      // A button that is not in the draw order, such as one under no enabled canvas, ranks -1 and
      // loses to one that is drawn.
      for (std::size_t i = order.size(); i-- > 0;)
        if (order[i].object == &b->object()) return static_cast<long>(i);
      return -1L;
    };
    chosen = *std::max_element(usable.begin(), usable.end(),
                               [&](const Button* a, const Button* b) { return rank(a) < rank(b); });
  }
  chosen->press();
  return true;
}

void UiPointer::down(Engine& engine, const Vec2& point) {
  Selectable* hit = ui_hit_selectable(engine, point);
  // A press on the focused field itself keeps its edit going. Otherwise focus is cleared before
  // deactivate(), so code run from there already finds no focused field.
  if (InputField* f = focused_.get(); f && f != hit) {
    focused_.reset();
    f->deactivate();
  }
  pressed_ = hit;
  // Moves a slider or scroll bar to the pressed point at once, without waiting for a move.
  drag(point);
}

void UiPointer::move(Engine&, const Vec2& point) { drag(point); }

bool UiPointer::up(Engine& engine, const Vec2& point) {
  Selectable* p = pressed_.get();
  // Cleared ahead of the returns and calls below, so the press ends here whatever the outcome.
  pressed_.reset();
  // The control may have been disabled or covered since the press, so the release point is
  // hit-tested again and must give the same one.
  if (!p || !p->usable() || ui_hit_selectable(engine, point) != p) return false;
  if (auto* b = dynamic_cast<Button*>(p)) return b->press();
  if (auto* f = dynamic_cast<InputField*>(p)) {
    f->activate();
    focused_ = f;
  }
  return false;
}

InputField* UiPointer::focused() const { return focused_.get(); }

void UiPointer::type(Engine&, std::string_view text) {
  if (InputField* f = focused_.get()) f->type(text, false);
}

void UiPointer::drag(const Vec2& point) {
  Selectable* p = pressed_.get();
  if (!p || !p->usable()) return;
  auto* slider = dynamic_cast<Slider*>(p);
  auto* bar = dynamic_cast<Scrollbar*>(p);
  if (!slider && !bar) return;
  const UiFrame frame = ui_frame(p->object());
  const auto local = frame.to_local(point);
  if (!local) return;
  // Clamping holds the control at its end while the pointer is outside: a point at 1.2 of the
  // width counts as 1.
  const Vec2 t = glm::clamp(frame.normalized(*local), Vec2(0), Vec2(1));
  if (slider) {
    switch (slider->direction) {
      case SliderDirection::left_to_right: slider->set_normalized_value(t.x); break;
      // The minimum is at the right edge: with a range of 0 to 10, a point at 0.25 of the width
      // gives 0.75 and so the value 7.5.
      case SliderDirection::right_to_left: slider->set_normalized_value(1 - t.x); break;
      case SliderDirection::bottom_to_top: slider->set_normalized_value(t.y); break;
      case SliderDirection::top_to_bottom: slider->set_normalized_value(1 - t.y); break;
    }
  } else {
    switch (bar->direction) {
      case ScrollbarDirection::left_to_right: bar->set_value(t.x); break;
      case ScrollbarDirection::right_to_left: bar->set_value(1 - t.x); break;
      case ScrollbarDirection::bottom_to_top: bar->set_value(t.y); break;
      case ScrollbarDirection::top_to_bottom: bar->set_value(1 - t.y); break;
    }
  }
}

}  // namespace platform
