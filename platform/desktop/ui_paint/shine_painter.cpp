#include "platform/desktop/ui_paint/shine_painter.h"

#include "platform/ui/shine_effect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::desktop::ui_paint {

void paint_shine(ImDrawList& list, const Affine2& a, const ShineEffect& shine, const Shape& shape, const Vec2& min,
                 const Vec2& max, double real_time) {
  const double sweep = std::max(0.05, static_cast<double>(shine.sweep_seconds));
  const double period = sweep + std::max(0.0, static_cast<double>(shine.pause_seconds));
  const double t = std::fmod(real_time, period);
  if (t > sweep) return;
  const Vec2 size = max - min;
  const float band = std::max(shine.width, 0.01f) * size.x;
  const float slant = std::tan(std::clamp(shine.angle, -80.0f, 80.0f) * kDeg2Rad) * size.y * 0.5f;
  const float travel = size.x + 2 * (band + std::abs(slant));
  const float cx = min.x - band - std::abs(slant) + travel * static_cast<float>(t / sweep);
  for (const auto& [share, strength] : {std::pair{1.0f, 0.4f}, std::pair{0.45f, 0.6f}}) {
    const float h = band * share * 0.5f;
    const Polygon p{{cx - h - slant, min.y}, {cx + h - slant, min.y}, {cx + h + slant, max.y}, {cx - h + slant, max.y}};
    Color c = shine.color;
    c.a *= strength;
    fill(list, a, clip_convex(p, shape.outline), c);
  }
}

}  // namespace platform::desktop::ui_paint
