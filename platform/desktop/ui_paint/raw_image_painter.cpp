#include "platform/desktop/ui_paint/raw_image_painter.h"

#include "platform/desktop/ui_paint/text_layout.h"
#include "platform/render/render_texture.h"
#include "platform/ui/raw_image.h"

#include <algorithm>
#include <string>

namespace platform::desktop::ui_paint {

void paint_raw_image(ImDrawList& list, const Affine2& a, const RawImage& raw, const Shape& shape, const Vec2& min,
                     const Vec2& max, const Look& look, const Vec2& display, const UiFonts& fonts,
                     const std::function<ImTextureID(const RenderTexture&)>& texture_for) {
  const Color c = look.apply(raw.color);
  const ImTextureID id = raw.texture && texture_for ? texture_for(*raw.texture) : nullptr;
  if (id) {
    // GL textures start at the bottom row; ImGui's uv (0, 0) is the top-left
    const Vec4 r = raw.uv_rect;
    list.AddImageQuad(id, im(a({min.x, max.y})), im(a({max.x, max.y})), im(a({max.x, min.y})), im(a({min.x, min.y})),
                      {r.x, r.y + r.w}, {r.x + r.z, r.y + r.w}, {r.x + r.z, r.y}, {r.x, r.y}, to_u32(c));
    return;
  }
  fill(list, a, shape.outline, look.apply({0.08f, 0.09f, 0.11f, 0.85f * raw.color.a}));
  outline(list, a, shape.outline, c, 2);
  const std::string name = raw.texture ? raw.texture->name : "no texture";
  const Upright u = upright_box(a, min, max);
  const int from = list.VtxBuffer.Size;
  TextStyle style;
  style.font_size = 18;
  style.alignment = TextAnchor::middle_center;
  draw_text(list, layout_text(fonts, style, name, u.top_left, u.size, std::max(display.y / 720.0f, 0.25f)), c,
            std::nullopt, 1);
  rotate_vertices(list, from, u);
}

}  // namespace platform::desktop::ui_paint
