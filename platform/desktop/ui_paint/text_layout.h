#pragma once
// Setting a text in its box: cut into lines (wrapped at the box's width or not), cut to the
// box's height, aligned; and drawing lines so set, under an outline when the text has one.
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/math/math.h"
#include "platform/ui/text.h"

#include <imgui.h>

#include <optional>
#include <string_view>
#include <vector>

namespace platform::desktop {

// How a text is set, as a Text component or an input field without one describes it.
struct TextStyle {
  int font_size = 14;
  TextAnchor alignment = TextAnchor::upper_left;
  TextOverflow horizontal_overflow = TextOverflow::wrap;
  TextVerticalOverflow vertical_overflow = TextVerticalOverflow::truncate;
  float line_spacing = 1;
  bool bold = false;
  static TextStyle of(const Text& text);
};

// One laid-out line, in the draw list's pixels before any rotation.
struct TextLine {
  std::string_view text;
  Vec2 position;  // top-left
  float width = 0;
};

struct TextLayout {
  const ImFont* font = nullptr;
  float pixels = 0;  // the size drawn at
  bool faked_bold = false;
  float line_height = 0;
  std::vector<TextLine> lines;  // at least one (possibly empty) when font is set
};

// A text set in a box of size_px whose top-left is at top_left (pixels, y down). The lines view
// `content`, which must outlive the layout.
TextLayout layout_text(const UiFonts& fonts, const TextStyle& style, std::string_view content, const Vec2& top_left,
                       const Vec2& size_px, float pixels_per_unit);

// The laid-out lines in `color`; with an outline, eight copies offset by its distance go under
// them first.
void draw_text(ImDrawList& list, const TextLayout& layout, const Color& color, const std::optional<TextOutline>& outline,
               float pixels_per_unit);

}  // namespace platform::desktop
