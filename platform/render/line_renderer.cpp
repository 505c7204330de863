/*
 * Guards access to the points of a line by index and converts the points to world space for
 * drawing.
 */
#include "platform/render/line_renderer.h"

#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <stdexcept>

namespace platform {

void LineRenderer::set_position(std::size_t index, const Vec3& point) {
  // An index equal to the count is rejected too; set_position never grows the line.
  if (index >= positions_.size())
    throw std::out_of_range(
        fmt::format("line renderer: point {} of a line with {} points", index, positions_.size()));
  positions_[index] = point;
}

Vec3 LineRenderer::position(std::size_t index) const {
  if (index >= positions_.size())
    throw std::out_of_range(
        fmt::format("line renderer: point {} of a line with {} points", index, positions_.size()));
  return positions_[index];
}

std::vector<Vec3> LineRenderer::world_positions() const {
  if (use_world_space) return positions_;
  // Converted afresh on each call, so the result follows the transform as it stands now.
  std::vector<Vec3> out;
  out.reserve(positions_.size());
  for (const Vec3& p : positions_) out.push_back(transform().transform_point(p));
  return out;
}

}  // namespace platform
