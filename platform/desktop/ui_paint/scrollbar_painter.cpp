#include "platform/desktop/ui_paint/scrollbar_painter.h"

#include "platform/ui/scrollbar.h"

#include <algorithm>

namespace platform::desktop::ui_paint {

void paint_scrollbar(ImDrawList& list, const Affine2& a, const Scrollbar& bar, const Vec2& min, const Vec2& max,
                     const Look& look, const Vec2& display) {
  const bool horizontal =
      bar.direction == ScrollbarDirection::left_to_right || bar.direction == ScrollbarDirection::right_to_left;
  const bool reversed =
      bar.direction == ScrollbarDirection::right_to_left || bar.direction == ScrollbarDirection::top_to_bottom;
  const int along = horizontal ? 0 : 1;
  fill(list, a, rounded_rect(min, max, corner_radius(a, min, max, display)), look.apply({0, 0, 0, 0.3f}));
  const float length = max[along] - min[along];
  const float handle = length * std::max(bar.size(), 0.05f);
  const float t = reversed ? 1 - bar.value() : bar.value();
  Vec2 lo = min, hi = max;
  lo[along] = min[along] + (length - handle) * t;
  hi[along] = lo[along] + handle;
  fill(list, a, rounded_rect(lo, hi, corner_radius(a, lo, hi, display)), look.apply({0.85f, 0.88f, 0.92f, 0.9f}));
}

}  // namespace platform::desktop::ui_paint
