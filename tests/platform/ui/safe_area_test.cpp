// The safe area: the screen less the display's cut-outs and the band of each banner asked to show,
// and how a layout uses it (children of a SafeArea element inside it, portrait placements upright).
#include "platform/services/ad_network.h"
#include "platform/services/banner_layout.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/ui_layout.h"
#include "tests/platform/ui/ui_fixture.h"

#include <memory>
#include <vector>

namespace ui_test {
namespace {

struct Banner {
  BannerSize size;
  BannerPosition position;
};

struct Case {
  const char* what;
  int w, h;
  std::vector<Banner> banners;
  ScreenInsets cutouts;
  PixelRect safe;
};

using SafeAreaTest = UiFixture;

TEST_F(SafeAreaTest, LeavesOutEachBannersBandAndTheCutOuts) {
  const Case cases[] = {
      {"nothing shown", 1280, 720, {}, {}, {{0, 0}, {1280, 720}}},
      {"the adaptive banner across the bottom", 1280, 720, {{BannerSize::anchored_adaptive, BannerPosition::bottom}}, {},
       {{0, 0}, {1280, 630}}},
      {"the big banner in a corner of a wide screen: its column", 1280, 720,
       {{BannerSize::medium_rectangle, BannerPosition::bottom_right}}, {}, {{0, 0}, {740, 720}}},
      {"the same held upright: its band", 1080, 2340, {{BannerSize::medium_rectangle, BannerPosition::bottom_right}}, {},
       {{0, 0}, {1080, 1665}}},
      {"a banner in the middle: the larger side of it", 1280, 720,
       {{BannerSize::medium_rectangle, BannerPosition::center}}, {}, {{0, 0}, {370, 720}}},
      {"a notch and a banner", 1080, 2340, {{BannerSize::anchored_adaptive, BannerPosition::bottom}}, {90, 0, 0, 0},
       {{0, 90}, {1080, 2340 - 172.8f}}},
      {"both banners at the bottom stack, and go together", 1080, 2340,
       {{BannerSize::anchored_adaptive, BannerPosition::bottom}, {BannerSize::medium_rectangle, BannerPosition::bottom}},
       {}, {{0, 0}, {1080, 2340 - 172.8f - 675}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessRuntime fresh;
    install_render(fresh.engine());
    fresh.engine().system<Screen>()->set_size(c.w, c.h);
    fresh.engine().system<Screen>()->set_cutouts(c.cutouts);
    std::vector<std::unique_ptr<BannerView>> views;
    for (const Banner& b : c.banners) {
      views.push_back(AdNetwork::of(fresh.engine()).create_banner("unit", b.size, b.position));
      views.back()->show();  // asked to show: its room is kept whether or not its ad came
    }
    const PixelRect got = safe_area(fresh.engine());
    expect_near(got.min, c.safe.min, 0.5f);
    expect_near(got.max, c.safe.max, 0.5f);
  }
}

TEST_F(SafeAreaTest, CutOutsThatLeaveNoRoomAreRefused) {
  EXPECT_THROW(e.system<Screen>()->set_cutouts({400, 400, 0, 0}), std::invalid_argument);
  EXPECT_THROW(e.system<Screen>()->set_cutouts({-1, 0, 0, 0}), std::invalid_argument);
}

TEST_F(SafeAreaTest, ChildrenOfASafeAreaElementStandInItAndPortraitPlacementsApplyUpright) {
  Canvas& c = canvas("c");
  c.reference_resolution = {1280, 720};
  c.shorter_side = true;
  Object& screen = node("screen", c.object(), {0, 0}, {0, 0});
  auto* srt = screen.get_component<RectTransform>();
  srt->anchor_min = Vec2(0);
  srt->anchor_max = Vec2(1);
  screen.add_component<SafeArea>();
  // A panel over it covers the whole screen too.
  Object& over = node("over", screen, {0, 0}, {0, 0});
  over.get_component<RectTransform>()->anchor_min = Vec2(0);
  over.get_component<RectTransform>()->anchor_max = Vec2(1);
  over.add_component<SafeArea>();
  // A button at the bottom middle, upright at the top middle.
  Object& button = node("button", screen, {0, 50}, {200, 88}, {0.5f, 0});
  button.get_component<RectTransform>()->portrait = RectTransform::Placement{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -50}, {200, 88}};
  auto banner = AdNetwork::of(e).create_banner("unit", BannerSize::anchored_adaptive, BannerPosition::bottom);
  banner->show();

  for (const Vec2 size : {Vec2(1280, 720), Vec2(1080, 2340)}) {
    SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
    e.system<Screen>()->set_size(static_cast<int>(size.x), static_cast<int>(size.y));
    const PixelRect safe = safe_area(e);
    const float scale = std::min(size.x, size.y) / 720;
    // The screen's own rectangle is the whole screen; the button's, inside the safe area.
    for (const Object* o : {&screen, &over}) expect_near(ui_frame(*o).size() * scale, size, 0.5f);
    Vec2 lo{1e9f}, hi{-1e9f};
    for (const Vec2& p : ui_frame(button).corners()) {
      lo = glm::min(lo, Vec2(p.x, size.y - p.y));
      hi = glm::max(hi, Vec2(p.x, size.y - p.y));
    }
    expect_near(hi - lo, Vec2(200, 88) * scale, 0.5f);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, size.x * 0.5f, 0.5f);
    if (size.y > size.x) {
      EXPECT_NEAR(lo.y, 50 * scale - 44 * scale, 0.5f) << "upright it stands at the top";
    } else {
      EXPECT_NEAR(hi.y, safe.max.y - 50 * scale + 44 * scale, 0.5f) << "across it stands just above the banner's band";
    }
  }
}

}  // namespace
}  // namespace ui_test
