/*
 * Ages and extends the trail once per late_update; points are appended in time order, so expired
 * ones are found at the front.
 */
#include "platform/render/trail_renderer.h"

#include "platform/engine/engine.h"

namespace platform {

void TrailRenderer::late_update() {
  const double now = engine().time().time();
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
  // Checked after the expiry, so a trail that stopped emitting still fades away.
  if (!emitting) return;
  const Vec3 here = transform().position();
  if (points_.empty() || distance(points_.back().position, here) >= min_vertex_distance)
    points_.push_back({here, now});
}

}  // namespace platform
