#pragma once
// A ribbon left behind a moving object: after each frame's late updates it adds the object's
// position once it has moved min_vertex_distance from the last point, and drops points older
// than `time` seconds (scaled). Showing the object again starts a fresh trail.
#include "platform/engine/component.h"
#include "platform/render/material.h"

#include <deque>

namespace platform {

class TrailRenderer : public Component {
 public:
  struct Point {
    Vec3 position;
    double time;  // scaled time it was laid down
  };

  float time = 0.5f;  // seconds a point lives
  float min_vertex_distance = 0.1f;
  float start_width = 0.1f;  // at the object
  float end_width = 0;       // at the oldest point
  Color start_color = colors::white;
  Color end_color = {1, 1, 1, 0};
  Material material;
  bool emitting = true;

  const std::deque<Point>& points() const { return points_; }
  void clear() { points_.clear(); }

  void on_enable() override { clear(); }
  void late_update() override;

 private:
  std::deque<Point> points_;
};

}  // namespace platform
