#pragma once
// A scroll bar: its groove and the handle, as long as the bar's size, at its value.
#include "platform/desktop/ui_paint/paint_common.h"

namespace platform {
class Scrollbar;
}

namespace platform::desktop::ui_paint {

void paint_scrollbar(ImDrawList& list, const Affine2& a, const Scrollbar& bar, const Vec2& min, const Vec2& max,
                     const Look& look, const Vec2& display);

}  // namespace platform::desktop::ui_paint
