#include "platform/desktop/scene3d/sprite_geometry.h"

#include "platform/engine/transform.h"
#include "platform/render/line_renderer.h"
#include "platform/render/trail_renderer.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

namespace {

std::uint32_t mix_bits(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

float unit(std::uint32_t h) { return static_cast<float>(mix_bits(h) & 0xffffffu) / static_cast<float>(0x1000000); }

Vec3 shape(float u, float v, SoftEdge edge) { return {u, v, static_cast<float>(edge)}; }

}  // namespace

void append_ribbon(std::vector<SpriteVertex>& out, std::span<const Vec3> points, std::span<const float> widths,
                   std::span<const Color> colors, const Vec3& eye) {
  const std::size_t n = std::min({points.size(), widths.size(), colors.size()});
  if (n < 2) return;
  Vec3 last_side(0);
  std::vector<SpriteVertex> rows;  // left and right edge of each point
  rows.reserve(2 * n);
  for (std::size_t k = 0; k < n; ++k) {
    const Vec3 ahead = points[std::min(k + 1, n - 1)], behind = points[k == 0 ? 0 : k - 1];
    Vec3 side = glm::cross(ahead - behind, points[k] - eye);
    const float len = glm::length(side);
    if (len > 1e-7f) side /= len;
    else side = last_side;
    last_side = side;
    const float v = static_cast<float>(k) / static_cast<float>(n - 1);
    const Vec3 half = side * (widths[k] * 0.5f);
    rows.push_back({points[k] + half, colors[k], shape(-1, v, SoftEdge::across)});
    rows.push_back({points[k] - half, colors[k], shape(1, v, SoftEdge::across)});
  }
  // Points that all coincide (a ball at rest) leave no side to draw along.
  bool any = false;
  for (std::size_t k = 0; k < n && !any; ++k) any = glm::dot(rows[2 * k].position - rows[2 * k + 1].position,
                                                              rows[2 * k].position - rows[2 * k + 1].position) > 0;
  if (!any) return;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const SpriteVertex &l0 = rows[2 * k], &r0 = rows[2 * k + 1], &l1 = rows[2 * k + 2], &r1 = rows[2 * k + 3];
    out.insert(out.end(), {l0, r0, l1, r0, r1, l1});
  }
}

void append_quad(std::vector<SpriteVertex>& out, const Vec3& c, const Vec3& hu, const Vec3& hv, const Color& color,
                 SoftEdge edge) {
  const SpriteVertex a{c - hu - hv, color, shape(-1, -1, edge)}, b{c + hu - hv, color, shape(1, -1, edge)};
  const SpriteVertex d{c - hu + hv, color, shape(-1, 1, edge)}, e{c + hu + hv, color, shape(1, 1, edge)};
  out.insert(out.end(), {a, b, e, a, e, d});
}

void append_line(std::vector<SpriteVertex>& out, const LineRenderer& line, const Vec3& eye) {
  if (!line.visible()) return;
  const std::vector<Vec3> points = line.world_positions();
  float total = 0;
  for (std::size_t k = 1; k < points.size(); ++k) total += distance(points[k - 1], points[k]);
  std::vector<float> widths;
  std::vector<Color> colors;
  float run = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k > 0) run += distance(points[k - 1], points[k]);
    const float t = total > 0 ? run / total : 0;
    widths.push_back(glm::mix(line.start_width, line.end_width, t));
    colors.push_back(line.material.color * glm::mix(line.start_color, line.end_color, t));
  }
  append_ribbon(out, points, widths, colors, eye);
}

void append_trail(std::vector<SpriteVertex>& out, const TrailRenderer& trail, double now, const Vec3& head,
                  const Vec3& eye) {
  if (!trail.is_active_and_enabled() || trail.time <= 0 || trail.points().empty()) return;
  std::vector<Vec3> points;
  std::vector<float> widths;
  std::vector<Color> colors;
  const auto add = [&](const Vec3& p, double laid) {
    const float age = clamp01(static_cast<float>((now - laid) / trail.time));
    points.push_back(p);
    widths.push_back(glm::mix(trail.start_width, trail.end_width, age));
    colors.push_back(trail.material.color * glm::mix(trail.start_color, trail.end_color, age));
  };
  for (const auto& p : trail.points()) add(p.position, p.time);
  if (distance(points.back(), head) > 1e-4f) add(head, now);
  append_ribbon(out, points, widths, colors, eye);
}

std::vector<Particle> live_particles(const ParticleSystem& ps, const Vec3& origin, const Quat& rotation) {
  std::vector<Particle> out;
  const ParticleEmission& em = ps.emission;
  if (!ps.is_playing() && ps.stopped_for() < 0) return out;
  if (em.start_lifetime <= 0 || em.max_particles <= 0) return out;
  const double elapsed = ps.time();
  double emit_end = em.looping ? elapsed : std::min(elapsed, static_cast<double>(em.duration));
  if (ps.stopped_for() >= 0) emit_end = std::min(emit_end, elapsed - ps.stopped_for());
  const double life = em.start_lifetime;
  const float rate = std::max(0.0f, em.rate_over_time);
  const float cone = std::clamp(em.cone_angle, 0.0f, 180.0f) * kDeg2Rad;

  const auto emit = [&](std::int64_t index, double born) {
    const double age = elapsed - born;
    if (age < 0 || age >= life) return;
    const auto i = static_cast<std::uint32_t>(index);
    const std::uint32_t base = em.seed * 0x9e3779b9u + i * 3u;
    const float theta = cone * std::sqrt(unit(base)), phi = 2 * kPi * unit(base + 1);
    const Vec3 local(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    const float speed = em.start_speed * (0.75f + 0.5f * unit(base + 2));
    const auto a = static_cast<float>(age);
    const Vec3 p = origin + (rotation * local) * (speed * a) + Vec3(0, -0.5f * 9.81f * em.gravity * a * a, 0);
    const float t = static_cast<float>(age / life);
    out.push_back({p, em.start_size, glm::mix(em.start_color, em.end_color, t)});
  };
  for (int b = 0; b < em.burst_count; ++b) emit(b, 0.0);
  if (rate > 0) {
    // The k-th particle of the stream leaves at k / rate; only the last lifetime's worth can live.
    const auto last = static_cast<std::int64_t>(std::floor(rate * emit_end));
    const auto first = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor((elapsed - life) * rate)));
    for (std::int64_t k = first; k <= last; ++k) emit(em.burst_count + k - 1, static_cast<double>(k) / rate);
  }
  const auto cap = static_cast<std::size_t>(em.max_particles);
  if (out.size() > cap) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(cap));
  return out;
}

}  // namespace platform::desktop
