#include "platform/desktop/ui_paint/text_layout.h"

#include "platform/desktop/ui_paint/paint_common.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace platform::desktop {

using ui_paint::im;
using ui_paint::to_u32;

TextStyle TextStyle::of(const Text& text) {
  return {text.font_size, text.alignment, text.horizontal_overflow, text.vertical_overflow, text.line_spacing,
          text.bold};
}

TextLayout layout_text(const UiFonts& fonts, const TextStyle& style, std::string_view content, const Vec2& top_left,
                       const Vec2& size_px, float pixels_per_unit) {
  TextLayout out;
  out.pixels = static_cast<float>(style.font_size) * pixels_per_unit;
  if (out.pixels < 1) return out;
  out.font = fonts.pick(out.pixels, style.bold, &out.faked_bold);
  if (!out.font) return out;
  const ImFont* font = out.font;
  out.line_height = out.pixels * std::max(style.line_spacing, 0.1f);
  const float scale = out.pixels / font->FontSize;
  const bool wrap = style.horizontal_overflow == TextOverflow::wrap && size_px.x > 0;

  auto trimmed = [](const char* b, const char* e) {
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r')) --e;
    return e;
  };
  std::vector<std::string_view> lines;
  const char* p = content.data();
  const char* end = p + content.size();
  while (true) {
    const char* nl = std::find(p, end, '\n');
    if (!wrap) {
      lines.emplace_back(p, static_cast<std::size_t>(trimmed(p, nl) - p));
    } else {
      const char* b = p;
      do {
        const char* cut = font->CalcWordWrapPositionA(scale, b, nl, size_px.x);
        if (cut <= b) {  // not even one character fits: take one anyway
          cut = b + 1;
          while (cut < nl && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;
        }
        lines.emplace_back(b, static_cast<std::size_t>(trimmed(b, cut) - b));
        b = cut;
        while (b < nl && (*b == ' ' || *b == '\t')) ++b;
      } while (b < nl);
    }
    if (nl == end) break;
    p = nl + 1;
  }
  if (style.vertical_overflow == TextVerticalOverflow::truncate) {
    // as many lines as fit, but a box too low for one still shows its first line
    const auto fit = static_cast<std::size_t>(std::max(1.0f, std::floor((size_px.y + 0.5f) / out.line_height)));
    if (lines.size() > fit) lines.resize(fit);
  }

  const float block = out.line_height * static_cast<float>(lines.size() - 1) + out.pixels;
  const int row = static_cast<int>(style.alignment) / 3;  // upper, middle, lower
  const int column = static_cast<int>(style.alignment) % 3;  // left, centre, right
  float y = top_left.y;
  if (row == 1) y += (size_px.y - block) * 0.5f;
  if (row == 2) y += size_px.y - block;
  for (std::string_view line : lines) {
    const float w = line.empty() ? 0.0f : font->CalcTextSizeA(out.pixels, FLT_MAX, 0, line.data(), line.data() + line.size()).x;
    float x = top_left.x;
    if (column == 1) x += (size_px.x - w) * 0.5f;
    if (column == 2) x += size_px.x - w;
    out.lines.push_back({line, {x, y}, w});
    y += out.line_height;
  }
  return out;
}

void draw_text(ImDrawList& list, const TextLayout& t, const Color& color, const std::optional<TextOutline>& ol,
               float pixels_per_unit) {
  if (!t.font) return;
  auto each_line = [&](const Vec2& offset, ImU32 col) {
    for (const TextLine& line : t.lines) {
      if (line.text.empty()) continue;
      const char* b = line.text.data();
      const char* e = b + line.text.size();
      list.AddText(t.font, t.pixels, im(line.position + offset), col, b, e);
      if (t.faked_bold) list.AddText(t.font, t.pixels, im(line.position + offset + Vec2{1, 0}), col, b, e);
    }
  };
  if (ol && ol->color.a > 0) {
    Vec2 d = glm::abs(ol->distance) * pixels_per_unit;
    if (ol->distance.x != 0) d.x = std::max(d.x, 1.0f);
    if (ol->distance.y != 0) d.y = std::max(d.y, 1.0f);
    Color oc = ol->color;
    oc.a *= color.a;
    const ImU32 col = to_u32(oc);
    const Vec2 offsets[] = {{-d.x, -d.y}, {0, -d.y}, {d.x, -d.y}, {-d.x, 0}, {d.x, 0}, {-d.x, d.y}, {0, d.y}, {d.x, d.y}};
    for (const Vec2& o : offsets) each_line(o, col);
  }
  each_line({0, 0}, to_u32(color));
}

}  // namespace platform::desktop
