#pragma once
// An image in its shape (rounded rectangle or ellipse), whole or the part its fill covers.
#include "platform/desktop/ui_paint/paint_common.h"

namespace platform {
class Image;
}

namespace platform::desktop::ui_paint {

void paint_image(ImDrawList& list, const Affine2& a, const Image& img, const Shape& shape, const Vec2& min,
                 const Vec2& max, const Look& look);

}  // namespace platform::desktop::ui_paint
