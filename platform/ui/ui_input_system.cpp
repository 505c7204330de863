/*
 * Polls the pointer once a frame, passes it to UiPointer as a down, move or up, then delivers the
 * typed text gathered since.
 */
#include "platform/ui/ui_input_system.h"

#include "platform/input/input.h"
#include "platform/render/screen.h"

namespace platform {

UiInputSystem& UiInputSystem::of(Engine& engine) {
  if (auto* s = engine.system<UiInputSystem>()) return *s;
  Input::of(engine);
  return engine.add_system<UiInputSystem>(engine);
}

void UiInputSystem::begin_frame() {
  const Input* in = engine_.system<Input>();
  if (!in) return;
  const Vec2 p = in->mouse_position();
  if (in->get_mouse_button_down(0)) {
    press_on_control_ = ui_hit_selectable(engine_, p) != nullptr;
    pointer_.down(engine_, p);
  } else if (in->get_mouse_button(0) && (in->mouse_delta().x != 0 || in->mouse_delta().y != 0)) {
    pointer_.move(engine_, p);
  }
  // Not an else of the branch above: a press and release sampled in the same frame must run both
  // down and up.
  if (in->get_mouse_button_up(0)) {
    if (pointer_.up(engine_, p)) ++clicks_;
    press_on_control_ = false;
  }
  if (!typed_.empty()) {
    std::string text;
    // Emptied before delivery, so text queued during the call waits for the next frame.
    text.swap(typed_);
    pointer_.type(engine_, text);
  }
}

void install_ui(Engine& engine) {
  install_render(engine);
  UiInputSystem::of(engine);
}

}  // namespace platform
