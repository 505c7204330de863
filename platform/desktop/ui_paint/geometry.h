#pragma once
// The shapes the UI drawer fills, worked out in an element's own units before they are mapped to
// the screen, so rotated and scaled elements come out right: rounded rectangles, ellipses, the
// covered part of a filled image, and clipping.
#include "platform/math/math.h"

#include <utility>
#include <vector>

namespace platform {
class Image;
}

namespace platform::desktop {

using Polygon = std::vector<Vec2>;

// An affine map from an element's local units to the draw list's pixels (origin top-left, y down):
// p -> origin + ex * p.x + ey * p.y.
struct Affine2 {
  Vec2 origin{0};
  Vec2 ex{1, 0};
  Vec2 ey{0, 1};

  Vec2 operator()(const Vec2& p) const { return origin + ex * p.x + ey * p.y; }
  // Pixels per local unit along each axis.
  Vec2 scale() const { return {glm::length(ex), glm::length(ey)}; }
  // No rotation, skew or mirroring beyond the flip of y: drawn as-is with axis-aligned primitives.
  bool upright() const;
};

// The map for a screen canvas element: its to_screen (local units to screen pixels from the
// bottom-left, y up) followed by the flip to the top-left origin, scaled from the engine's screen
// size to the drawable's when they differ.
Affine2 screen_affine(const glm::mat3& to_screen, const Vec2& screen_size, const Vec2& display_size);

// Twice the signed area in y-down pixels; positive for the clockwise-on-screen order that
// anti-aliased filling wants.
float signed_area2(const Polygon& p);
// Reversed in place when needed so that signed_area2 is not negative; the first point stays first
// (ImGui fills a polygon as a fan from it, which also fills a shape star-shaped about it).
void make_clockwise_on_screen(Polygon& p);

// A polygon cut to an axis-aligned box, or to a convex polygon of either winding (empty when
// nothing is left). The polygon is convex, or star-shaped about a first point inside the clipper,
// which then stays first.
Polygon clip_to_box(const Polygon& convex, const Vec2& min, const Vec2& max);
Polygon clip_convex(const Polygon& convex, const Polygon& clipper);

// Corners rounded by up to `radius` local units per axis (clamped to half the size), counter-
// clockwise from the bottom-left in y-up units. Radius zero gives the four corners.
Polygon rounded_rect(const Vec2& min, const Vec2& max, const Vec2& radius, int segments_per_corner = 6);
Polygon ellipse(const Vec2& min, const Vec2& max, int segments = 48);

// The covered part of a horizontally or vertically filled image.
std::pair<Vec2, Vec2> linear_fill_rect(const Image& image, const Vec2& min, const Vec2& max);

// The covered part of a radially filled image, matching Image::fill_covers: a pie cut to the
// rectangle, or to its inscribed ellipse when `elliptic`. Its first point is the centre and it is
// star-shaped about it, so a fan from the first point fills it in one piece (no seams) even when
// it spans more than half a turn. Empty for nothing covered; the whole shape for a full fill.
Polygon radial_fill_polygon(const Image& image, const Vec2& min, const Vec2& max, bool elliptic,
                            int segments_per_turn = 64);

// Whether a point lies inside a convex polygon (either winding; edges count as inside).
bool convex_contains(const Polygon& convex, const Vec2& p);
// Even-odd rule, for any simple polygon.
bool polygon_contains(const Polygon& polygon, const Vec2& p);

}  // namespace platform::desktop
