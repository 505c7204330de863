// Where the ads go in the window, as plain geometry: no display, no GL.
#include "platform/desktop/ads/ad_layout.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

using namespace platform;
using namespace platform::desktop;

namespace {

std::string describe(const PixelRect& r) {
  return fmt::format("({}, {})-({}, {})", r.min.x, r.min.y, r.max.x, r.max.y);
}

bool inside(const PixelRect& r, const Vec2& display) {
  constexpr float e = 0.01f;
  return r.min.x >= -e && r.min.y >= -e && r.max.x <= display.x + e && r.max.y <= display.y + e;
}

}  // namespace

// The standard sizes take the share of the window they take of a phone's screen.
TEST(BannerLayout, StandardSizesScaleWithTheWindow) {
  struct Case {
    Vec2 display;
    BannerSize size;
    Vec2 want;
  };
  const Case cases[] = {
      // a phone held upright: 2.7 pixels a unit
      {{1080, 2340}, BannerSize::standard, {864, 135}},
      {{1080, 2340}, BannerSize::medium_rectangle, {810, 675}},
      {{1080, 2340}, BannerSize::anchored_adaptive, {1080, 172.8f}},  // 64 units, not an eighth
      // the default window: 1.8 pixels a unit
      {{1280, 720}, BannerSize::standard, {576, 90}},
      {{1280, 720}, BannerSize::medium_rectangle, {540, 450}},
      {{1280, 720}, BannerSize::anchored_adaptive, {1280, 90}},       // an eighth
      {{1600, 2000}, BannerSize::anchored_adaptive, {1600, 250}},     // an eighth
      // very tall: the adaptive banner stops at 64 units
      {{400, 3000}, BannerSize::anchored_adaptive, {400, 64}},
      // very wide and low: it keeps 50 units
      {{2000, 200}, BannerSize::anchored_adaptive, {2000, 25}},
      // too small for the least scale: shrunk whole to the width
      {{60, 60}, BannerSize::standard, {60, 9.375f}},
      {{60, 60}, BannerSize::medium_rectangle, {60, 50}},
  };
  for (const Case& c : cases) {
    const Vec2 got = banner_pixels(c.size, c.display);
    const std::string what = fmt::format("{} on {}x{}", banner_size_name(c.size), c.display.x, c.display.y);
    EXPECT_NEAR(got.x, c.want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, c.want.y, 0.01f) << what;
  }
}

TEST(BannerLayout, EachPositionTouchesItsEdgesOrTheCentre) {
  const Vec2 d{1280, 720};
  // a standard banner is 576 x 90 here
  struct Case {
    BannerPosition position;
    Vec2 min;
  };
  const Case cases[] = {
      {BannerPosition::top, {352, 0}},          {BannerPosition::bottom, {352, 630}},
      {BannerPosition::top_left, {0, 0}},       {BannerPosition::top_right, {704, 0}},
      {BannerPosition::bottom_left, {0, 630}},  {BannerPosition::bottom_right, {704, 630}},
      {BannerPosition::center, {352, 315}},
  };
  for (const Case& c : cases) {
    const PixelRect r = banner_rect(BannerSize::standard, c.position, d);
    EXPECT_EQ(r.min, c.min) << banner_position_name(c.position) << ": " << describe(r);
    EXPECT_EQ(r.size(), Vec2(576, 90)) << banner_position_name(c.position);
  }
}

// Two banners on one edge are two slots, one beside the other inwards, never one over the other.
TEST(BannerLayout, BannersOnOneEdgeStackInwards) {
  const Vec2 d{1080, 2340};
  const std::vector<BannerSlot> slots = {
      {BannerSize::standard, BannerPosition::top, "ad network", "small"},
      {BannerSize::anchored_adaptive, BannerPosition::top, "ad network", "adaptive"},
      {BannerSize::medium_rectangle, BannerPosition::top_left, "ad mediation", "mrec"},
      {BannerSize::anchored_adaptive, BannerPosition::bottom, "ad network", "adaptive"},
      {BannerSize::standard, BannerPosition::bottom, "secondary ad network", "Banner_Android"},
      {BannerSize::standard, BannerPosition::bottom_right, "ad mediation", "banner"},
      {BannerSize::medium_rectangle, BannerPosition::center, "ad network", "big"},
  };
  const std::vector<PixelRect> r = banner_rects(slots, d);
  ASSERT_EQ(r.size(), slots.size());
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_TRUE(inside(r[i], d)) << i << ": " << describe(r[i]);
    EXPECT_NEAR(r[i].size().x, banner_pixels(slots[i].size, d).x, 0.01f) << i << " keeps its size";
    EXPECT_NEAR(r[i].size().y, banner_pixels(slots[i].size, d).y, 0.01f) << i << " keeps its size";
    if (slots[i].position == BannerPosition::center) continue;
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(r[i].overlaps(r[j])) << i << " " << describe(r[i]) << " over " << j << " " << describe(r[j]);
  }
  EXPECT_EQ(r[0].min.y, 0) << "the first at the top keeps the edge";
  EXPECT_EQ(r[1].min.y, r[0].max.y) << "the next right under it";
  EXPECT_EQ(r[2].min.y, r[1].max.y) << "a corner banner clears the full-width one";
  EXPECT_EQ(r[3].max.y, d.y);
  EXPECT_EQ(r[4].max.y, r[3].min.y) << "the next right above it";
  EXPECT_EQ(r[5].max.y, r[4].min.y) << "a corner banner clears both";
  EXPECT_EQ(r[6], banner_rect(BannerSize::medium_rectangle, BannerPosition::center, d)) << "the centre stays put";

  // alone, a banner sits at its edge
  const std::vector<PixelRect> one = banner_rects({slots[4]}, d);
  EXPECT_EQ(one[0].max.y, d.y);
}

TEST(BannerLayout, MediationPositionsAreUnderstood) {
  const std::pair<const char*, std::optional<BannerPosition>> cases[] = {
      {"top-center", BannerPosition::top},       {"TOP_CENTER", BannerPosition::top},
      {"bottom-center", BannerPosition::bottom}, {"bottom-left", BannerPosition::bottom_left},
      {"top_right", BannerPosition::top_right},  {"centered", BannerPosition::center},
      {"center", BannerPosition::center},        {"bottom", BannerPosition::bottom},
      {"middle", std::nullopt},                  {"", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(parse_mediation_position(text), want) << "\"" << text << "\"";
}

// The close control sits in the top-right corner, in reach and apart from the ad's other parts,
// whatever the window's shape.
TEST(AdOverlayLayout, TheCloseControlIsInTheTopRightCornerAndClearOfTheAd) {
  const Vec2 displays[] = {{1280, 720}, {1080, 2340}, {400, 300}, {120, 120}, {3840, 1080}};
  for (const Vec2& d : displays) {
    const AdOverlayLayout l = ad_overlay_layout(d);
    const std::string what = fmt::format("{}x{}", d.x, d.y);
    for (const PixelRect* r : {&l.badge, &l.close, &l.card, &l.progress})
      EXPECT_TRUE(inside(*r, d)) << what << ": " << describe(*r);
    EXPECT_GT(l.close.centre().x, d.x * 0.5f) << what;
    EXPECT_LT(l.close.centre().y, d.y * 0.25f) << what;
    EXPECT_LT(d.x - l.close.max.x, std::min(d.x, d.y) * 0.05f) << what << ": close to the right edge";
    EXPECT_GE(l.close.size().y, std::min(28.0f, d.y * 0.3f)) << what << ": big enough to hit";
    EXPECT_FALSE(l.close.overlaps(l.badge)) << what;
    EXPECT_FALSE(l.close.overlaps(l.card)) << what;
    EXPECT_GE(l.progress.min.y, l.card.max.y) << what << ": the bar under the card";
    EXPECT_TRUE(l.close.contains(l.close.centre()));
    EXPECT_FALSE(l.close.contains(l.card.centre()));
  }
}

TEST(AdOverlayLayout, TheCountdownRoundsSecondsUpAndSaysWhatComesAtTheEnd) {
  struct Case {
    bool rewarded;
    double remaining;
    const char* want;
  };
  const Case cases[] = {
      {true, 3.0, "Reward in 3 s"}, {true, 2.2, "Reward in 3 s"},  {true, 0.01, "Reward in 1 s"},
      {true, 0, "Reward earned"},   {false, 4.5, "Ad ends in 5 s"}, {false, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ad_countdown_text(c.rewarded, c.remaining), c.want) << c.rewarded << " " << c.remaining;
}
