#include "platform/desktop/ui_paint/geometry.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace platform::desktop;

namespace {

// Filled as ImGui fills: a fan of triangles from the first point.
bool fan_covers(const Polygon& poly, const Vec2& p) {
  for (std::size_t i = 2; i < poly.size(); ++i)
    if (convex_contains({poly[0], poly[i - 1], poly[i]}, p)) return true;
  return false;
}

// A fan from the first point fills the shape only if its triangles all turn the same way.
bool fan_is_valid(const Polygon& poly) {
  for (std::size_t i = 2; i < poly.size(); ++i)
    if (signed_area2({poly[0], poly[i - 1], poly[i]}) < -1e-3f) return false;
  return true;
}

// Degrees from the image's centre, in uv, for keeping samples off the edges of a wedge.
float uv_degrees(const Vec2& uv) { return std::atan2(uv.y - 0.5f, uv.x - 0.5f) * kRad2Deg; }

float angle_gap(float a, float b) {
  float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

float start_of(FillOrigin o) {
  switch (o) {
    case FillOrigin::bottom: return -90;
    case FillOrigin::right: return 0;
    case FillOrigin::top: return 90;
    case FillOrigin::left: return 180;
  }
  return 0;
}

}  // namespace

// The drawn pie must cover exactly the points the image model says are filled, for every origin,
// both turning senses and amounts on both sides of a half turn, on a rectangle that is not square;
// filled as one fan from its centre (so no seam shows inside it).
TEST(RadialFill, ThePieCoversWhatTheImageFills) {
  const Vec2 min{-60, -20};
  const Vec2 max{140, 30};
  const FillOrigin origins[] = {FillOrigin::top, FillOrigin::right, FillOrigin::bottom, FillOrigin::left};
  const float amounts[] = {0.05f, 0.25f, 0.4f, 0.5f, 0.62f, 0.875f, 0.99f};
  for (FillOrigin origin : origins)
    for (bool clockwise : {true, false})
      for (float amount : amounts) {
        Image img;
        img.fill_method = FillMethod::radial360;
        img.fill_origin = origin;
        img.fill_clockwise = clockwise;
        img.set_fill_amount(amount);
        Polygon pie = radial_fill_polygon(img, min, max, false);
        ASSERT_GE(pie.size(), 3u);
        EXPECT_EQ(pie[0], (min + max) * 0.5f) << "the centre comes first";
        EXPECT_TRUE(fan_is_valid(pie));
        // after putting it in screen order the fan still starts at the centre
        for (Vec2& v : pie) v.y = -v.y;
        make_clockwise_on_screen(pie);
        EXPECT_TRUE(fan_is_valid(pie));
        for (Vec2& v : pie) v.y = -v.y;
        const float edge = start_of(origin) + (clockwise ? -1.0f : 1.0f) * 360.0f * amount;
        int mismatches = 0;
        for (int i = 1; i < 40; ++i)
          for (int j = 1; j < 40; ++j) {
            const Vec2 uv{static_cast<float>(i) / 40, static_cast<float>(j) / 40};
            const float deg = uv_degrees(uv);
            if (angle_gap(deg, start_of(origin)) < 1.5f || angle_gap(deg, edge) < 1.5f) continue;
            const Vec2 local = min + uv * (max - min);
            if (fan_covers(pie, local) != img.fill_covers(uv)) ++mismatches;
            // the centre itself is a corner of the pie: either answer is right there
            if (uv != Vec2(0.5f) && polygon_contains(pie, local) != img.fill_covers(uv)) ++mismatches;
          }
        EXPECT_EQ(mismatches, 0) << "origin " << static_cast<int>(origin) << " clockwise " << clockwise << " amount "
                                 << amount;
      }
}

TEST(RadialFill, EmptyFullAndElliptic) {
  Image img;
  img.fill_method = FillMethod::radial360;
  img.set_fill_amount(0);
  EXPECT_TRUE(radial_fill_polygon(img, {0, 0}, {10, 10}, false).empty());
  img.set_fill_amount(1);
  const Polygon full = radial_fill_polygon(img, {0, 0}, {10, 10}, true);
  EXPECT_TRUE(convex_contains(full, {5, 9.5f}));
  EXPECT_FALSE(convex_contains(full, {0.5f, 0.5f})) << "an elliptic fill leaves the corners out";

  // a quarter from the top, clockwise: the upper-right quarter of the disc
  img.set_fill_amount(0.25f);
  const Polygon quarter = radial_fill_polygon(img, {0, 0}, {10, 10}, true);
  EXPECT_TRUE(fan_covers(quarter, {7, 7}));
  EXPECT_FALSE(fan_covers(quarter, {3, 7}));
  EXPECT_FALSE(fan_covers(quarter, {9.6f, 9.6f})) << "outside the disc";

  // three quarters cut to rounded corners: the centre stays first and the fan stays valid
  img.set_fill_amount(0.75f);
  const Polygon cut = clip_convex(radial_fill_polygon(img, {0, 0}, {10, 10}, false), rounded_rect({0, 0}, {10, 10}, {3, 3}));
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(cut[0], Vec2(5, 5));
  EXPECT_TRUE(fan_is_valid(cut));
  // clockwise from the top, the upper-left quarter is the one left empty
  EXPECT_FALSE(fan_covers(cut, {9.7f, 0.3f})) << "the rounded corner stays out";
  EXPECT_TRUE(fan_covers(cut, {8.5f, 1.5f}));
  EXPECT_TRUE(fan_covers(cut, {2, 2}));
  EXPECT_FALSE(fan_covers(cut, {2, 8}));
}

TEST(LinearFill, MatchesTheImageModel) {
  struct Case {
    FillMethod method;
    FillOrigin origin;
  };
  const Case cases[] = {{FillMethod::horizontal, FillOrigin::left},
                        {FillMethod::horizontal, FillOrigin::right},
                        {FillMethod::vertical, FillOrigin::bottom},
                        {FillMethod::vertical, FillOrigin::top}};
  const Vec2 min{10, 100};
  const Vec2 max{430, 128};
  for (const Case& c : cases)
    for (float amount : {0.0f, 0.3f, 0.75f, 1.0f}) {
      Image img;
      img.fill_method = c.method;
      img.fill_origin = c.origin;
      img.set_fill_amount(amount);
      const auto [lo, hi] = linear_fill_rect(img, min, max);
      for (int i = 1; i < 20; ++i)
        for (int j = 1; j < 20; ++j) {
          const Vec2 uv{(static_cast<float>(i) + 0.37f) / 20.5f, (static_cast<float>(j) + 0.37f) / 20.5f};
          const Vec2 p = min + uv * (max - min);
          const bool in = amount > 0 && p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
          EXPECT_EQ(in, img.fill_covers(uv)) << "method " << static_cast<int>(c.method) << " origin "
                                             << static_cast<int>(c.origin) << " amount " << amount;
        }
    }
}

TEST(ScreenAffine, FlipsYAndScalesToTheDrawable) {
  // a frame whose local origin sits at screen (100, 50) from the bottom-left, one pixel a unit
  glm::mat3 m(1);
  m[2] = glm::vec3(100, 50, 1);
  const Affine2 same = screen_affine(m, {1280, 720}, {1280, 720});
  EXPECT_TRUE(same.upright());
  const Vec2 o = same({0, 0});
  EXPECT_FLOAT_EQ(o.x, 100);
  EXPECT_FLOAT_EQ(o.y, 670) << "720 - 50: y grows downwards in the draw list";
  const Vec2 up = same({0, 10});
  EXPECT_FLOAT_EQ(up.y, 660) << "up in the UI is up on the screen";

  // a drawable twice the screen's size (a high-density window)
  const Affine2 dense = screen_affine(m, {1280, 720}, {2560, 1440});
  EXPECT_FLOAT_EQ(dense({0, 0}).x, 200);
  EXPECT_FLOAT_EQ(dense({0, 0}).y, 1340);
  EXPECT_FLOAT_EQ(dense.scale().y, 2);

  // turned a quarter counter-clockwise: no longer upright, and +x local points up the screen
  glm::mat3 turned(1);
  turned[0] = glm::vec3(0, 1, 0);
  turned[1] = glm::vec3(-1, 0, 0);
  turned[2] = glm::vec3(640, 360, 1);
  const Affine2 t = screen_affine(turned, {1280, 720}, {1280, 720});
  EXPECT_FALSE(t.upright());
  EXPECT_FLOAT_EQ(t({10, 0}).y, 350);
}

TEST(Polygons, ClippingAndWinding) {
  // a square cut by a box over its right half
  const Polygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Polygon half = clip_to_box(square, {5, -5}, {20, 20});
  EXPECT_NEAR(std::abs(signed_area2(half)) / 2, 50, 1e-3);
  EXPECT_TRUE(clip_to_box(square, {11, 0}, {20, 10}).empty());
  // clipping by a clockwise clipper keeps the same inside
  Polygon clipper{{5, -5}, {5, 20}, {20, 20}, {20, -5}};
  EXPECT_NEAR(std::abs(signed_area2(clip_convex(square, clipper))) / 2, 50, 1e-3);

  // rounded corners take area away; zero radius gives the plain rectangle
  const Polygon rounded = rounded_rect({0, 0}, {100, 40}, {10, 10});
  const float area = std::abs(signed_area2(rounded)) / 2;
  EXPECT_LT(area, 4000);
  EXPECT_NEAR(area, 4000 - (4 - kPi) * 100, 15);
  EXPECT_EQ(rounded_rect({0, 0}, {100, 40}, {0, 0}).size(), 4u);

  // the order anti-aliased filling wants, whatever order came in
  Polygon p = square;
  make_clockwise_on_screen(p);
  EXPECT_GE(signed_area2(p), 0);
  std::reverse(p.begin(), p.end());
  make_clockwise_on_screen(p);
  EXPECT_GE(signed_area2(p), 0);
}
