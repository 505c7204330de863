#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Canvas::scale_for(const Vec2& screen) const {
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return scale_factor > 0 ? scale_factor : 1.0f;
  if (shorter_side)
    return std::min(screen.x, screen.y) / std::min(reference_resolution.x, reference_resolution.y);
  if (expand) return std::min(screen.x / reference_resolution.x, screen.y / reference_resolution.y);
  const float lw = std::log2(screen.x / reference_resolution.x);
  const float lh = std::log2(screen.y / reference_resolution.y);
  return std::exp2(lw + (lh - lw) * clamp01(match_width_or_height));
}

}  // namespace platform
