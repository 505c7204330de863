#pragma once
// A moving band of light, slanted by the effect's angle and cut to the shape under it.
#include "platform/desktop/ui_paint/paint_common.h"

namespace platform {
class ShineEffect;
}

namespace platform::desktop::ui_paint {

void paint_shine(ImDrawList& list, const Affine2& a, const ShineEffect& shine, const Shape& shape, const Vec2& min,
                 const Vec2& max, double real_time);

}  // namespace platform::desktop::ui_paint
