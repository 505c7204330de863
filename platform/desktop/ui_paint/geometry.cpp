#include "platform/desktop/ui_paint/geometry.h"

#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

namespace {

constexpr float kTolerance = 1e-4f;

Vec2 uv_to_local(const Vec2& uv, const Vec2& min, const Vec2& max) { return min + uv * (max - min); }

// Where a ray from the centre of the unit square at `degrees` leaves it.
Vec2 square_boundary(float degrees) {
  const Vec2 d{std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)};
  const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return Vec2(0.5f) + d * t;
}

Vec2 circle_point(float degrees) {
  return Vec2(0.5f) + 0.5f * Vec2{std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)};
}

// A pie from a to b degrees (a < b), counter-clockwise in y-up units, centre first.
Polygon pie(float a, float b, bool elliptic, int segments_per_turn) {
  Polygon p{Vec2(0.5f)};
  if (elliptic) {
    const int n = std::max(2, static_cast<int>(std::ceil(static_cast<float>(segments_per_turn) * (b - a) / 360.0f)));
    for (int i = 0; i <= n; ++i) p.push_back(circle_point(a + (b - a) * static_cast<float>(i) / static_cast<float>(n)));
    return p;
  }
  p.push_back(square_boundary(a));
  // the square's corners sit at 45 + 90k degrees
  for (float c = std::ceil((a - 45.0f) / 90.0f) * 90.0f + 45.0f; c < b; c += 90.0f)
    if (c > a) p.push_back(square_boundary(c));
  p.push_back(square_boundary(b));
  return p;
}

float start_degrees(FillOrigin origin) {
  switch (origin) {
    case FillOrigin::bottom: return -90;
    case FillOrigin::right: return 0;
    case FillOrigin::top: return 90;
    case FillOrigin::left: return 180;
  }
  return 90;
}

}  // namespace

bool Affine2::upright() const {
  const float s = std::max({std::abs(ex.x), std::abs(ey.y), 1e-6f});
  return std::abs(ex.y) <= kTolerance * s && std::abs(ey.x) <= kTolerance * s && ex.x > 0 && ey.y < 0;
}

Affine2 screen_affine(const glm::mat3& to_screen, const Vec2& screen_size, const Vec2& display_size) {
  const float kx = screen_size.x > 0 ? display_size.x / screen_size.x : 1.0f;
  const float ky = screen_size.y > 0 ? display_size.y / screen_size.y : 1.0f;
  const Vec2 o{to_screen[2]};
  const Vec2 ex{to_screen[0]};
  const Vec2 ey{to_screen[1]};
  return {{o.x * kx, (screen_size.y - o.y) * ky}, {ex.x * kx, -ex.y * ky}, {ey.x * kx, -ey.y * ky}};
}

float signed_area2(const Polygon& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

void make_clockwise_on_screen(Polygon& p) {
  if (p.size() > 2 && signed_area2(p) < 0) std::reverse(p.begin() + 1, p.end());
}

Polygon clip_to_box(const Polygon& convex, const Vec2& min, const Vec2& max) {
  return clip_convex(convex, {min, {max.x, min.y}, max, {min.x, max.y}});
}

Polygon clip_convex(const Polygon& convex, const Polygon& clipper) {
  if (clipper.size() < 3) return {};
  // keep the side of each clipper edge that its interior lies on
  const float winding = signed_area2(clipper) >= 0 ? 1.0f : -1.0f;
  Polygon out = convex;
  for (std::size_t e = 0; e < clipper.size() && !out.empty(); ++e) {
    const Vec2 a = clipper[e];
    const Vec2 b = clipper[(e + 1) % clipper.size()];
    auto side = [&](const Vec2& p) { return winding * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
    Polygon in;
    in.swap(out);
    for (std::size_t i = 0; i < in.size(); ++i) {
      const Vec2& p = in[i];
      const Vec2& q = in[(i + 1) % in.size()];
      const float sp = side(p);
      const float sq = side(q);
      if (sp >= 0) out.push_back(p);
      if ((sp >= 0) != (sq >= 0)) out.push_back(p + (q - p) * (sp / (sp - sq)));
    }
  }
  if (out.size() < 3) out.clear();
  return out;
}

Polygon rounded_rect(const Vec2& min, const Vec2& max, const Vec2& radius, int segments_per_corner) {
  const Vec2 half = (max - min) * 0.5f;
  const Vec2 r = glm::clamp(radius, Vec2(0), glm::max(half, Vec2(0)));
  if (r.x <= 0 || r.y <= 0 || segments_per_corner < 1)
    return {min, {max.x, min.y}, max, {min.x, max.y}};
  const Vec2 centres[] = {{min.x + r.x, min.y + r.y}, {max.x - r.x, min.y + r.y}, {max.x - r.x, max.y - r.y},
                          {min.x + r.x, max.y - r.y}};
  Polygon p;
  for (int c = 0; c < 4; ++c) {
    const float from = 180.0f + 90.0f * static_cast<float>(c);
    for (int i = 0; i <= segments_per_corner; ++i) {
      const float a = (from + 90.0f * static_cast<float>(i) / static_cast<float>(segments_per_corner)) * kDeg2Rad;
      p.push_back(centres[c] + r * Vec2{std::cos(a), std::sin(a)});
    }
  }
  return p;
}

Polygon ellipse(const Vec2& min, const Vec2& max, int segments) {
  Polygon p;
  const int n = std::max(segments, 8);
  for (int i = 0; i < n; ++i) p.push_back(uv_to_local(circle_point(360.0f * static_cast<float>(i) / static_cast<float>(n)), min, max));
  return p;
}

std::pair<Vec2, Vec2> linear_fill_rect(const Image& image, const Vec2& min, const Vec2& max) {
  const float f = image.fill_amount();
  Vec2 lo = min;
  Vec2 hi = max;
  if (image.fill_method == FillMethod::horizontal) {
    if (image.fill_origin == FillOrigin::right) lo.x = max.x - (max.x - min.x) * f;
    else hi.x = min.x + (max.x - min.x) * f;
  } else if (image.fill_method == FillMethod::vertical) {
    if (image.fill_origin == FillOrigin::top) lo.y = max.y - (max.y - min.y) * f;
    else hi.y = min.y + (max.y - min.y) * f;
  }
  return {lo, hi};
}

Polygon radial_fill_polygon(const Image& image, const Vec2& min, const Vec2& max, bool elliptic,
                            int segments_per_turn) {
  const float f = image.fill_method == FillMethod::radial360 ? image.fill_amount() : 1.0f;
  if (f <= 0) return {};
  if (f >= 1) return elliptic ? ellipse(min, max, segments_per_turn) : Polygon{min, {max.x, min.y}, max, {min.x, max.y}};
  const float sweep = 360.0f * f;
  const float s = start_degrees(image.fill_origin);
  const float lo = image.fill_clockwise ? s - sweep : s;
  Polygon p = pie(lo, lo + sweep, elliptic, segments_per_turn);
  for (Vec2& v : p) v = uv_to_local(v, min, max);
  return p;
}

bool convex_contains(const Polygon& convex, const Vec2& p) {
  if (convex.size() < 3) return false;
  bool pos = false;
  bool neg = false;
  for (std::size_t i = 0; i < convex.size(); ++i) {
    const Vec2& a = convex[i];
    const Vec2& b = convex[(i + 1) % convex.size()];
    const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const float eps = 1e-5f * glm::length(b - a) * glm::length(p - a);
    if (c > eps) pos = true;
    if (c < -eps) neg = true;
    if (pos && neg) return false;
  }
  return true;
}

bool polygon_contains(const Polygon& polygon, const Vec2& p) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Vec2& a = polygon[i];
    const Vec2& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace platform::desktop
