#include "platform/desktop/ui_paint/input_field_painter.h"

#include "platform/desktop/ui_paint/text_layout.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::desktop::ui_paint {

void paint_input_field(ImDrawList& list, const Engine& engine, const Affine2& a, const InputField& field,
                       const Vec2& min, const Vec2& max, const Look& look, const Vec2& display, double real_time,
                       const UiFonts& fonts) {
  const bool caret_on = std::fmod(real_time, 1.06) < 0.53;
  const Text* shown = field.text_component.get();
  const bool own_text = !shown;
  Affine2 ta = a;
  Vec2 tmin = min, tmax = max;
  TextStyle style;
  Color text_color = look.apply({0.1f, 0.1f, 0.12f, 1});
  if (shown) {
    const UiFrame f = ui_frame(shown->object());
    UiElement te{&shown->object(), nullptr, f};
    if (const auto ta2 = element_affine(engine, te, display)) ta = *ta2;
    tmin = f.min;
    tmax = f.max;
    style = TextStyle::of(*shown);
    text_color = look.apply(shown->color);
  } else {
    style.font_size = std::max(1, static_cast<int>((max.y - min.y) * 0.5f));
    style.alignment = TextAnchor::middle_left;
    style.horizontal_overflow = TextOverflow::overflow;
    const float pad = (max.y - min.y) * 0.2f;
    tmin.x += pad;
    tmax.x -= pad;
  }
  const Upright u = upright_box(ta, tmin, tmax);
  const float ppu = ta.scale().y;
  const std::string& content = shown ? shown->text : field.text();
  const int from = list.VtxBuffer.Size;
  if (content.empty() && !field.placeholder.empty() && !field.focused()) {
    Color pc = text_color;
    pc.a *= 0.45f;
    draw_text(list, layout_text(fonts, style, field.placeholder, u.top_left, u.size, ppu), pc, std::nullopt, ppu);
  } else if (own_text) {
    draw_text(list, layout_text(fonts, style, content, u.top_left, u.size, ppu), text_color, std::nullopt, ppu);
  }
  if (field.focused() && caret_on) {
    const TextLayout t = layout_text(fonts, style, content, u.top_left, u.size, ppu);
    if (t.font && !t.lines.empty()) {
      const TextLine& last = t.lines.back();
      const Vec2 top = last.position + Vec2{last.width + 1, 0};
      list.AddRectFilled(im(top), im(top + Vec2{std::max(1.5f, t.pixels * 0.07f), t.pixels}), to_u32(text_color));
    }
  }
  rotate_vertices(list, from, u);
}

}  // namespace platform::desktop::ui_paint
