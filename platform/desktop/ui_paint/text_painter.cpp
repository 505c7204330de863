#include "platform/desktop/ui_paint/text_painter.h"

#include "platform/desktop/ui_paint/text_layout.h"
#include "platform/ui/text.h"

namespace platform::desktop::ui_paint {

void paint_text(ImDrawList& list, const Affine2& a, const Text& text, const Vec2& min, const Vec2& max,
                const Look& look, const UiFonts& fonts) {
  const Color c = look.apply(text.color);
  if (c.a <= 0 || text.text.empty()) return;
  const Upright u = upright_box(a, min, max);
  const float ppu = a.scale().y;
  const int from = list.VtxBuffer.Size;
  if (u.rotated) list.PushClipRect({-1e5f, -1e5f}, {1e5f, 1e5f}, false);  // culled only after turning
  draw_text(list, layout_text(fonts, TextStyle::of(text), text.text, u.top_left, u.size, ppu), c, text.outline, ppu);
  if (u.rotated) list.PopClipRect();
  rotate_vertices(list, from, u);
}

}  // namespace platform::desktop::ui_paint
