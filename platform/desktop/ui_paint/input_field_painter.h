#pragma once
// An input field's text and caret. Without a Text component the field sets its own text in its
// box; with one, the Text draws the content and the field adds only the placeholder and the caret
// in the Text's box and style.
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/paint_common.h"

namespace platform {
class InputField;
}

namespace platform::desktop::ui_paint {

// real_time blinks the caret.
void paint_input_field(ImDrawList& list, const Engine& engine, const Affine2& a, const InputField& field,
                       const Vec2& min, const Vec2& max, const Look& look, const Vec2& display, double real_time,
                       const UiFonts& fonts);

}  // namespace platform::desktop::ui_paint
