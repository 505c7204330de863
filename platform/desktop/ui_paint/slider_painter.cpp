#include "platform/desktop/ui_paint/slider_painter.h"

#include "platform/ui/slider.h"

#include <algorithm>

namespace platform::desktop::ui_paint {

void paint_slider(ImDrawList& list, const Affine2& a, const Slider& slider, const Vec2& min, const Vec2& max,
                  const Look& look) {
  const bool horizontal =
      slider.direction == SliderDirection::left_to_right || slider.direction == SliderDirection::right_to_left;
  const bool reversed =
      slider.direction == SliderDirection::right_to_left || slider.direction == SliderDirection::top_to_bottom;
  const int along = horizontal ? 0 : 1;
  const int across = 1 - along;
  const Vec2 size = max - min;
  const float thick = size[across] * 0.32f;
  const float knob = size[across] * 0.9f;
  const float mid = (min[across] + max[across]) * 0.5f;
  // the knob stays inside the rectangle at both ends
  const float start = min[along] + knob * 0.5f;
  const float end = max[along] - knob * 0.5f;
  const float t = reversed ? 1 - slider.normalized_value() : slider.normalized_value();
  const float at = start + (end - start) * t;

  Vec2 tlo, thi;
  tlo[along] = min[along];
  thi[along] = max[along];
  tlo[across] = mid - thick * 0.5f;
  thi[across] = mid + thick * 0.5f;
  const Vec2 round_track = Vec2(thick * 0.5f);
  fill(list, a, rounded_rect(tlo, thi, round_track), look.apply({0, 0, 0, 0.45f}));
  Vec2 flo = tlo, fhi = thi;
  if (reversed) flo[along] = at;
  else fhi[along] = at;
  fill(list, a, clip_convex(rounded_rect(tlo, thi, round_track), rounded_rect(flo, fhi, Vec2(0))),
       look.apply({0.29f, 0.72f, 0.98f, 1}));
  Vec2 klo, khi;
  klo[along] = at - knob * 0.5f;
  khi[along] = at + knob * 0.5f;
  klo[across] = mid - knob * 0.5f;
  khi[across] = mid + knob * 0.5f;
  // a round knob in pixels even when the units are not square
  const Vec2 s = a.scale();
  if (s.x > 0 && s.y > 0) {
    const float px = std::min(knob * s[across], (khi[along] - klo[along]) * s[along]);
    const Vec2 half = Vec2(px * 0.5f) / s;
    const Vec2 c = (klo + khi) * 0.5f;
    fill(list, a, ellipse(c - half, c + half, 32), look.apply(colors::white));
  }
}

}  // namespace platform::desktop::ui_paint
