#pragma once
// The pointer and the UI: what is under a screen point, pressing buttons by their bindings, and a
// small pointer router that turns presses and releases into clicks, drags and focus.
//
// Hit testing walks the draw order from the top (see ui_layout.h) over screen canvases only:
// - a usable control (button, slider, scroll bar, input field) under the point is the hit;
// - a control that is not interactable is passed over, and so are its own graphics;
// - any other raycast-target graphic under the point belongs to the control above it in the
//   hierarchy if there is one (a button's label or icon), else it blocks: nothing is hit.
#include "platform/engine/handle.h"
#include "platform/math/math.h"

#include <string>
#include <string_view>

namespace platform {

class Button;
class Engine;
class InputField;
class Selectable;

Selectable* ui_hit_selectable(const Engine& engine, const Vec2& screen_point);
// Whether a press at the point lands on the UI: on a usable control, or on a panel or picture that
// takes the pointer. The game's world under it is not to act on such a press.
bool ui_takes_press(const Engine& engine, const Vec2& screen_point);
// The top-most usable button under the point, or null (also when another control is on top).
Button* ui_hit_test(const Engine& engine, const Vec2& screen_point);

// Presses the usable button one of whose bindings reads `binding` (compared as text forms, so
// "UIManager.pasuebtn" and "UIManager.pasuebtn()" are the same); the top-most if there are
// several. False with the reason in *error when the text is no binding, no button carries it, or
// every button that does is hidden, disabled or not interactable.
bool press_button_by_binding(Engine& engine, std::string_view binding, std::string* error = nullptr);

// Feeds pointer presses to the UI: a button clicks when the pointer is released over the control
// it was pressed on; a slider or scroll bar follows the pointer while held; releasing over an
// input field focuses it, and pressing anywhere else ends its edit.
class UiPointer {
 public:
  void down(Engine& engine, const Vec2& point);
  void move(Engine& engine, const Vec2& point);
  // True when a button was clicked.
  bool up(Engine& engine, const Vec2& point);
  // Typed characters go to the focused field.
  void type(Engine& engine, std::string_view text);
  InputField* focused() const;

 private:
  void drag(const Vec2& point);
  Ref<Selectable> pressed_;
  Ref<InputField> focused_;
};

}  // namespace platform
