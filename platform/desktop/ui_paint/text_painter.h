#pragma once
// A Text component in its rectangle, turned with it when the element is rotated.
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/paint_common.h"

namespace platform {
class Text;
}

namespace platform::desktop::ui_paint {

void paint_text(ImDrawList& list, const Affine2& a, const Text& text, const Vec2& min, const Vec2& max,
                const Look& look, const UiFonts& fonts);

}  // namespace platform::desktop::ui_paint
