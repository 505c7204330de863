/*
 * Decides which points of a partly filled rectangle are drawn, from the clamped fill amount.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Image::set_fill_amount(float amount) { fill_amount_ = amount >= 0 ? std::min(amount, 1.0f) : 0.0f; }

bool Image::fill_covers(const Vec2& uv) const {
  if (fill_method == FillMethod::none) return true;
  // Without this exit a zero fill would still draw the starting edge, where uv.x <= 0 holds.
  if (fill_amount_ <= 0) return false;
  switch (fill_method) {
    case FillMethod::horizontal:
      return fill_origin == FillOrigin::right ? uv.x >= 1 - fill_amount_ : uv.x <= fill_amount_;
    case FillMethod::vertical:
      return fill_origin == FillOrigin::top ? uv.y >= 1 - fill_amount_ : uv.y <= fill_amount_;
    case FillMethod::radial360: {
      const Vec2 d = uv - Vec2(0.5f);
      if (d.x == 0 && d.y == 0) return true;
      Vec2 start{0, 1};
      switch (fill_origin) {
        case FillOrigin::bottom: start = {0, -1}; break;
        case FillOrigin::right: start = {1, 0}; break;
        case FillOrigin::top: start = {0, 1}; break;
        case FillOrigin::left: start = {-1, 0}; break;
      }
      // counter-clockwise angle from the start direction, 0..360
      float a = std::atan2(start.x * d.y - start.y * d.x, glm::dot(start, d)) * kRad2Deg;
      // atan2 measures counter-clockwise, so a clockwise fill flips the sign before wrapping. From
      // the top, the middle of the right side gives -90, which becomes 90 and is drawn at a fill
      // of 0.3 (108 degrees).
      if (fill_clockwise) a = -a;
      if (a < 0) a += 360;
      return a <= fill_amount_ * 360;
    }
    case FillMethod::none: break;
  }
  return true;
}

}  // namespace platform
