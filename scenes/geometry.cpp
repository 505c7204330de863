/*
 * Treats 3D points as flat polygons in x and z, keeping y only for heights. Nearly all of it rests
 * on the sign of one cross product, which tells on which side of a line a point lies.
 * Triangulation first turns away crossing or flat outlines, then cuts corners off a ring of
 * indexes into the caller's points. The height lookup takes those index triples together with the
 * same points, so both must come from one unchanged polygon.
 */
#include "scenes/geometry.h"

#include <cmath>

namespace scenes {

using platform::Vec2;
using platform::Vec3;

namespace {

Vec2 xz(const Vec3& p) { return {p.x, p.z}; }

float cross2(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

// Accepts either winding, since it only asks whether the three signs agree. A zero counts as
// neither sign, so points on an edge or corner are inside.
bool point_in_triangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  const float d1 = cross2(b - a, p - a);
  const float d2 = cross2(c - b, p - b);
  const float d3 = cross2(a - c, p - c);
  const bool has_neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool has_pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(has_neg && has_pos);
}

// Each segment must have its ends strictly on opposite sides of the other, so segments that merely
// touch or overlap along one line do not count as crossing.
bool segments_cross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  const float d1 = cross2(d - c, a - c);
  const float d2 = cross2(d - c, b - c);
  const float d3 = cross2(b - a, c - a);
  const float d4 = cross2(b - a, d - a);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

}  // namespace

// Shoelace sum, not halved: the square (0,0), (2,0), (2,2), (0,2) gives 0 + 4 + 4 + 0 = 8 for an
// area of 4.
float signed_area_xz(const std::vector<Vec3>& points) {
  float sum = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = xz(points[i]);
    const Vec2 b = xz(points[(i + 1) % points.size()]);
    sum += cross2(a, b);
  }
  return sum;
}

bool self_intersects_xz(const std::vector<Vec3>& points) {
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges share a corner; the last edge and edge 0 are neighbours too.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (segments_cross(xz(points[i]), xz(points[(i + 1) % n]), xz(points[j]), xz(points[(j + 1) % n]))) return true;
    }
  return false;
}

std::optional<std::vector<std::uint32_t>> triangulate_xz(const std::vector<Vec3>& points) {
  const std::size_t n = points.size();
  if (n < 3 || self_intersects_xz(points)) return std::nullopt;
  const float area = signed_area_xz(points);
  if (std::abs(area) < 1e-6f) return std::nullopt;
  // Work anticlockwise; emit each ear reversed so it winds clockwise seen from above.
  std::vector<std::uint32_t> ring(n);
  for (std::size_t i = 0; i < n; ++i) ring[i] = static_cast<std::uint32_t>(area > 0 ? i : n - 1 - i);
  std::vector<std::uint32_t> out;
  std::size_t guard = 0;
  while (ring.size() > 3) {
    if (++guard > n * n) return std::nullopt;
    bool clipped = false;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const std::uint32_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i], ic = ring[(i + 1) % ring.size()];
      const Vec2 a = xz(points[ia]), b = xz(points[ib]), c = xz(points[ic]);
      if (cross2(b - a, c - b) <= 1e-9f) continue;  // reflex or flat corner
      bool empty = true;
      for (std::uint32_t k : ring) {
        if (k == ia || k == ib || k == ic) continue;
        if (point_in_triangle(xz(points[k]), a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {ia, ic, ib});
      // Erasing shifts the later positions, so the scan restarts on the smaller ring, which is
      // still anticlockwise.
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) return std::nullopt;
  }
  out.insert(out.end(), {ring[0], ring[2], ring[1]});
  return out;
}

bool contains_xz(const std::vector<Vec3>& polygon, const Vec2& p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Vec2 a = xz(polygon[i]), b = xz(polygon[j]);
    // One end counts as above and the other not, so a level edge never reaches the division and a
    // shared corner is not counted twice.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

std::optional<float> height_at(const std::vector<Vec3>& polygon, const std::vector<std::uint32_t>& triangles,
                               const Vec2& p) {
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Vec3 &A = polygon[triangles[t]], &B = polygon[triangles[t + 1]], &C = polygon[triangles[t + 2]];
    const Vec2 a = xz(A), b = xz(B), c = xz(C);
    if (!point_in_triangle(p, a, b, c)) continue;
    const float det = cross2(b - a, c - a);
    if (std::abs(det) < 1e-9f) continue;
    // u and v are the shares of the way from A towards B and C; with heights 0, 1, 0 and u = 0.25
    // the result is 0.25.
    const float u = cross2(p - a, c - a) / det;
    const float v = cross2(b - a, p - a) / det;
    return A.y + u * (B.y - A.y) + v * (C.y - A.y);
  }
  return std::nullopt;
}

}  // namespace scenes
