#pragma once
// A raw image: the GPU texture showing its render texture, or, while the renderer has none, a
// framed placeholder with the texture's name.
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/paint_common.h"

#include <functional>

namespace platform {
class RawImage;
struct RenderTexture;
}  // namespace platform

namespace platform::desktop::ui_paint {

void paint_raw_image(ImDrawList& list, const Affine2& a, const RawImage& raw, const Shape& shape, const Vec2& min,
                     const Vec2& max, const Look& look, const Vec2& display, const UiFonts& fonts,
                     const std::function<ImTextureID(const RenderTexture&)>& texture_for);

}  // namespace platform::desktop::ui_paint
