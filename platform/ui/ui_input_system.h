#pragma once
// Routes the primary pointer to the UI each frame, right after input is sampled. As on a phone, the
// game's own pointer reading still sees the same press; the UI does not swallow it, so a game that
// acts on presses in its world asks ui_takes_press first.
#include "platform/engine/engine.h"
#include "platform/ui/ui_input.h"

#include <string>

namespace platform {

class UiInputSystem : public System {
 public:
  explicit UiInputSystem(Engine& engine) : engine_(engine) {}
  // Added on first use, after the input system so it reads this frame's pointer.
  static UiInputSystem& of(Engine& engine);

  void begin_frame() override;
  // Typed text for the focused input field (the desktop front end's text events).
  void type(std::string text) { typed_ += text; }
  UiPointer& pointer() { return pointer_; }
  // True when the press being held began on a control.
  bool press_on_control() const { return press_on_control_; }
  std::size_t clicks() const { return clicks_; }

 private:
  Engine& engine_;
  UiPointer pointer_;
  std::string typed_;
  bool press_on_control_ = false;
  std::size_t clicks_ = 0;
};

// Everything the UI needs in an engine: render systems, input, and the pointer router.
void install_ui(Engine& engine);

}  // namespace platform
