#pragma once
// A slider: its track, the part up to the value filled, and a round knob at the value.
#include "platform/desktop/ui_paint/paint_common.h"

namespace platform {
class Slider;
}

namespace platform::desktop::ui_paint {

void paint_slider(ImDrawList& list, const Affine2& a, const Slider& slider, const Vec2& min, const Vec2& max,
                  const Look& look);

}  // namespace platform::desktop::ui_paint
