#pragma once
// A polyline of two or more points with a width and colour that run from its start to its end.
// Points are in world space, or with use_world_space off in the object's local space (they then
// move, turn and scale with the transform). The drawn colour is the material's colour times the
// start-to-end colour.
#include "platform/engine/component.h"
#include "platform/render/material.h"

#include <vector>

namespace platform {

class LineRenderer : public Component {
 public:
  bool use_world_space = true;
  float start_width = 0.1f;
  float end_width = 0.1f;
  Color start_color = colors::white;
  Color end_color = colors::white;
  Material material;

  std::size_t position_count() const { return positions_.size(); }
  // New points start at the origin.
  void set_position_count(std::size_t count) { positions_.resize(count, Vec3(0)); }
  // Throws std::out_of_range for an index past position_count().
  void set_position(std::size_t index, const Vec3& point);
  Vec3 position(std::size_t index) const;
  void set_positions(std::vector<Vec3> points) { positions_ = std::move(points); }
  const std::vector<Vec3>& positions() const { return positions_; }
  // The points in world space, for drawing.
  std::vector<Vec3> world_positions() const;

  bool visible() const { return positions_.size() >= 2 && is_active_and_enabled(); }

 private:
  std::vector<Vec3> positions_ = {Vec3(0), Vec3(0, 0, 1)};
};

}  // namespace platform
