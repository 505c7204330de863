/*
 * Checks where UI rectangles land on screen, in what order they are drawn and which part of a
 * filled image is covered. The layout tests build a canvas and child rectangles through the
 * fixture on a 1280 x 720 screen, then compare results with positions worked out by hand from
 * anchors, pivots and the canvas scale. Corners and frames are snapshots, so they are fetched
 * again after a change. The wheel test joins layout and fill: a frame turns a screen point into a
 * position within an image, and the fill decides whether that position is drawn.
 */
#include "platform/ui/image.h"
#include "platform/ui/ui_layout.h"
#include "ui_fixture.h"

using namespace ui_test;

namespace {
// The frame's local origin is the pivot, so mapping (0, 0) gives the pivot in pixels; the 1 in
// third place lets the matrix apply its translation.
Vec2 pivot_on_screen(const RectTransform& rt) { return Vec2(rt.frame().to_screen * glm::vec3(0, 0, 1)); }
}  // namespace

TEST_F(UiFixture, RectanglesFollowAnchorsPivotsAndTheCanvasScale) {
  Canvas& c = canvas("canvas");
  c.reference_resolution = {1920, 1080};
  c.match_width_or_height = 0.5f;
  // Both ratios are 2/3 here (1280 / 1920 and 720 / 1080), so blending width and height gives 2/3
  // whatever the weight.
  EXPECT_NEAR(c.scale_for({1280, 720}), 2.0f / 3, 1e-5f);  // 1920x1080 units fill the screen
  // Expanding keeps the whole reference rectangle on screen, upright or wide.
  c.expand = true;
  // With expand on the smaller ratio wins: 1080 / 1920 = 0.5625 against 2340 / 1080 = 2.17. On the
  // wide screen below it is the height's, 1 against 1.33.
  EXPECT_NEAR(c.scale_for({1080, 2340}), 1080.0f / 1920, 1e-5f);
  EXPECT_NEAR(c.scale_for({2560, 1080}), 1.0f, 1e-5f);
  EXPECT_NEAR(c.scale_for({1280, 720}), 2.0f / 3, 1e-5f);
  c.expand = false;

  // a panel filling the canvas less a margin of 30 x 60 units
  Object& panel = node("panel", c.object(), {0, 0}, {0, 0});
  auto& prt = *panel.get_component<RectTransform>();
  prt.stretch();
  prt.set_offset_min({30, 60});
  prt.set_offset_max({-30, -60});
  expect_near(prt.size(), {1860, 960});
  auto pc = prt.screen_corners();
  // Corners are in pixels with y upwards: 30 x 60 units times 2/3 is a margin of 20 x 40, which
  // puts the far corner at 1280 - 20, 720 - 40.
  expect_near(pc[0], {20, 40});
  expect_near(pc[2], {1260, 680});

  // a badge hanging from the panel's top-right corner
  Object& badge = node("badge", panel, {-15, -15}, {150, 75}, {1, 1}, {1, 1});
  // Corners run bottom-left, top-left, top-right, bottom-right. The pivot sits 15 units, or 10
  // pixels, in from the panel's corner at (1260, 680), and 150 x 75 units make 100 x 50 pixels.
  auto bc = badge.get_component<RectTransform>()->screen_corners();
  expect_near(bc[2], {1250, 670});
  expect_near(bc[0], {1150, 620});

  // turned a quarter counter-clockwise about its pivot (its top-right corner)
  badge.get_component<RectTransform>()->set_rotation_z(90);
  EXPECT_NEAR(badge.get_component<RectTransform>()->rotation_z(), 90, 1e-4f);
  // Corners keep their numbers when the rectangle turns, so 2 is still the pivot. The offset
  // (-100, 0) to corner 1 becomes (0, -100), and (0, -50) to corner 3 becomes (50, 0).
  bc = badge.get_component<RectTransform>()->screen_corners();
  expect_near(bc[2], {1250, 670});
  expect_near(bc[1], {1250, 570});  // the top-left corner swings down below the pivot
  expect_near(bc[3], {1300, 670});  // the bottom-right corner swings out to the right
  // The turned badge covers x 1250 to 1300 and y 570 to 670. A hit test that ignored the rotation
  // would get both points wrong.
  EXPECT_TRUE(badge.get_component<RectTransform>()->contains_screen_point({1275, 600}));
  EXPECT_FALSE(badge.get_component<RectTransform>()->contains_screen_point({1225, 640})) << "where it was";

  // a different screen: the layout follows
  e.system<Screen>()->set_size(720, 1280);
  pc = prt.screen_corners();
  EXPECT_NEAR(pc[2].x - pc[0].x, 720 - 2 * 30 * c.scale_for({720, 1280}), 1e-2f);

  // scaled to nothing: no area to hit
  panel.transform().set_local_scale(Vec3(0));
  // The point would be inside the panel at its normal scale. A zero scale has no inverse to carry
  // the point back into the rectangle, so the answer has to be a plain miss.
  EXPECT_FALSE(prt.contains_screen_point({640, 640}));
}

TEST_F(UiFixture, ResizingKeepsThePivotWhereItIs) {
  Canvas& c = canvas("canvas");
  Object& holder = node("holder", c.object(), {0, 0}, {600, 400});
  struct Case {
    Vec2 pivot, anchor_min, anchor_max;
  };
  // The size delta adds to the span of the anchors: {40, 30} gives 40 x 30 in the first two cases,
  // 640 x 430 when stretched over the 600 x 400 holder, and 280 x 350 in the last.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {{0.5f, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}},  // a wheel separator: pivot at its foot
      {{0, 1}, {0, 0}, {1, 1}},                 // stretched over the parent
      {{1, 0.25f}, {0.2f, 0.1f}, {0.6f, 0.9f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "pivot " << k.pivot.x << "," << k.pivot.y);
    Object& o = node("slice", holder, {12, -7}, {40, 30});
    auto& rt = *o.get_component<RectTransform>();
    rt.anchor_min = k.anchor_min;
    rt.anchor_max = k.anchor_max;
    rt.pivot = k.pivot;
    rt.set_rotation_z(33);
    const Vec2 pivot_before = pivot_on_screen(rt);
    const Vec2 old_size = rt.size(), lo = rt.offset_min(), hi = rt.offset_max();
    const Vec2 want{470, 234};
    rt.set_size(want);
    expect_near(rt.size(), want);
    expect_near(pivot_on_screen(rt), pivot_before);
    // The pivot shares the change between the edges. In the last case x grows from 280 to 470 with
    // the pivot at 1, so the lower offset moves by -190 and the upper stays; y shrinks from 350 to
    // 234 with the pivot at 0.25, moving them by 29 and -87.
    expect_near(rt.offset_min(), lo + (old_size - want) * k.pivot);
    expect_near(rt.offset_max(), hi + (want - old_size) * (Vec2(1) - k.pivot));
    // Axis 0 is the width; the height of 234 must survive.
    rt.set_size_with_current_anchors(0, 5);
    expect_near(rt.size(), {5, 234});
    expect_near(pivot_on_screen(rt), pivot_before);
  }
}

TEST_F(UiFixture, DrawOrderPutsOverlaysOverCameraCanvasesThenSortOrderThenHierarchy) {
  Canvas& hud = canvas("hud", 5, CanvasMode::screen_camera);
  Canvas& top = canvas("top", 1);
  Canvas& under = canvas("under", 0);
  Object& a = node("a", hud.object(), {0, 0}, {10, 10});
  node("a1", a, {0, 0}, {10, 10});
  Object& b = node("b", hud.object(), {0, 0}, {10, 10});
  node("hidden", hud.object(), {0, 0}, {10, 10}).set_active(false);
  Object& plain = e.create_object("plain", &b);  // no rectangle of its own
  node("t", top.object(), {0, 0}, {10, 10});
  node("u", under.object(), {0, 0}, {10, 10});

  std::vector<std::string> names;
  for (const UiElement& el : ui_draw_order(e)) names.push_back(el.object->name());
  // hud comes first despite its sort order of 5, because camera canvases lie under overlays.
  // Within a canvas a parent precedes its children, the inactive node is left out, and plain is
  // listed although it has no rectangle; it takes its parent's.
  EXPECT_EQ(names, (std::vector<std::string>{"hud", "a", "a1", "b", "plain", "under", "u", "top", "t"}));
  for (const UiElement& el : ui_draw_order(e))
    if (el.object == &plain) expect_near(el.frame.size(), b.get_component<RectTransform>()->size());

  b.transform().set_as_first_sibling();
  names.clear();
  for (const UiElement& el : ui_draw_order(e)) names.push_back(el.object->name());
  EXPECT_EQ(names[1], "b");
  // A disabled canvas takes its whole tree out of the list, so the lowest overlay now leads.
  hud.set_enabled(false);
  EXPECT_EQ(ui_draw_order(e).front().object, &under.object());
}

TEST(Image, FillAmountClampsAndDecidesWhatIsDrawn) {
  platform::HeadlessRuntime rt;
  auto& img = rt.engine().create_object("bar").add_component<platform::Image>();
  // NaN compares false with both bounds, so it needs its own way to 0.
  for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {NAN, 0.0f}}) {
    img.set_fill_amount(in);
    EXPECT_EQ(img.fill_amount(), out) << in;
  }

  using platform::FillMethod, platform::FillOrigin;
  img.fill_method = FillMethod::horizontal;
  // The origin is still the default, the left edge: 0.3 covers u up to 0.3. From the right it
  // covers u from 0.7.
  img.set_fill_amount(0.3f);
  EXPECT_TRUE(img.fill_covers({0.2f, 0.5f}));
  EXPECT_FALSE(img.fill_covers({0.4f, 0.5f}));
  img.fill_origin = FillOrigin::right;
  EXPECT_TRUE(img.fill_covers({0.8f, 0.5f}));
  EXPECT_FALSE(img.fill_covers({0.2f, 0.5f}));

  // radial from the top: a quarter clockwise is the top-right quadrant
  img.fill_method = FillMethod::radial360;
  img.fill_origin = FillOrigin::top;
  img.set_fill_amount(0.25f);
  // Seen from the centre, these points lie about 14 and 76 degrees clockwise of the top, inside
  // the 90 degrees filled; the next two lie at about 346 and 104.
  EXPECT_TRUE(img.fill_covers({0.6f, 0.9f}));
  EXPECT_TRUE(img.fill_covers({0.9f, 0.6f}));
  EXPECT_FALSE(img.fill_covers({0.4f, 0.9f}));
  EXPECT_FALSE(img.fill_covers({0.9f, 0.4f}));
  img.fill_clockwise = false;
  EXPECT_TRUE(img.fill_covers({0.4f, 0.9f}));
  EXPECT_FALSE(img.fill_covers({0.6f, 0.9f}));
  img.set_fill_amount(2);
  EXPECT_TRUE(img.fill_covers({0.5f, 0.1f})) << "a fill over 1 is a full one";
  img.set_fill_amount(0);
  EXPECT_FALSE(img.fill_covers({0.6f, 0.9f}));
}

TEST_F(UiFixture, WheelSlicesCoverTheirSectorsCounterClockwiseFromTheTop) {
  // n slices filled clockwise from the top by 1/n and turned by (i + 1) slice angles:
  // slice i covers i..i+1 slice angles counter-clockwise from the top
  Canvas& c = canvas("canvas");
  Object& wheel = node("wheel", c.object(), {0, 0}, {470, 470});
  constexpr int n = 12;
  const float deg = 360.0f / n;
  std::vector<Image*> slices;
  for (int i = 0; i < n; ++i) {
    Object& s = node("slice", wheel, {0, 0}, {470, 470});
    s.get_component<RectTransform>()->set_rotation_z(deg * (i + 1));
    auto& img = s.add_component<Image>();
    img.fill_method = FillMethod::radial360;
    img.fill_origin = FillOrigin::top;
    img.set_fill_amount(1.0f / n);
    slices.push_back(&img);
  }
  wheel.get_component<RectTransform>()->set_rotation_z(-(3 + 0.5f) * deg);  // slice 3 under the pointer
  const Vec2 centre(640, 360);
  auto covering = [&](float ccw_from_top) {
    // The angle for cos and sin starts at the right-hand axis, so the top is 90 degrees.
    const float a = (90 + ccw_from_top) * kDeg2Rad;
    const Vec2 p = centre + Vec2(std::cos(a), std::sin(a)) * 150.0f;
    std::vector<int> hits;
    for (int i = 0; i < n; ++i) {
      const UiFrame f = slices[i]->object().get_component<RectTransform>()->frame();
      // The slices share one square, so the rectangle cannot tell them apart; only the fill can.
      // Collecting all hits also shows that slices do not overlap.
      const Vec2 uv = f.normalized(*f.to_local(p));
      if (slices[i]->fill_covers(uv)) hits.push_back(i);
    }
    return hits;
  };
  // The wheel's turn of -105 degrees moves slice 3 from 90..120 to -15..15, so the three samples
  // fall in the middle of a slice, away from shared edges.
  EXPECT_EQ(covering(0), std::vector<int>{3}) << "the pointer at the top shows the chosen slice";
  EXPECT_EQ(covering(deg), std::vector<int>{4});
  EXPECT_EQ(covering(-deg), std::vector<int>{2});
}
