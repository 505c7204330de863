// Advertisements in a real window on a virtual display: banners drawn as ad slots where the layout
// puts them, the full-screen ad covering everything until its close control is clicked, and the
// window's focus heard by the ad network as the app's foreground.
#include "platform/desktop/ads/ad_layout.h"
#include "platform/desktop/ads/ad_painter.h"
#include "platform/desktop/window/front_end.h"
#include "platform/desktop/window/screenshot.h"
#include "platform/desktop/ui_paint/drawer.h"
#include "platform/engine/headless.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"
#include "tests/desktop/virtual_display.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using namespace platform;
using namespace platform::desktop;

constexpr int kW = 640, kH = 360;

// Moves the engine one fixed step per shown frame and ignores the real time it is given, so
// results don't depend on how fast the machine draws. With `then` unset the loop ends after its
// first frame.
class Frames : public FrameDriver {
 public:
  explicit Frames(HeadlessRuntime& rt) : rt_(rt) {}
  void frame(double) override {
    rt_.step();
    ++frames;
  }
  bool after_frame(FrontEnd& fe) override { return then ? then(fe) : false; }
  std::function<bool(FrontEnd&)> then;
  int frames = 0;

 private:
  HeadlessRuntime& rt_;
};

class AdsInTheWindow : public ::testing::Test {
 protected:
  // An empty skip_ means the display came up; otherwise it holds the reason, and SetUp skips each
  // test with it.
  static void SetUpTestSuite() { skip_ = display_.start_for_suite(true); }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    if (!std::ifstream(kUiFontPath).good()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    FrontEndOptions o;
    o.window.width = kW;
    o.window.height = kH;
    o.audio = false;
    // Frames are not held to the display's rate, so waiting many frames for a load or an ad stays
    // quick.
    o.paced = false;
    std::string why;
    ASSERT_TRUE(fe_.open(o, &why)) << why;
  }

  // Runs shown frames until `done` holds (at most `limit`); the last frame's pixels.
  std::vector<std::uint8_t> run_until(const std::function<bool()>& done, int limit = 120) {
    // `done` is asked after a frame has run, so at least one is drawn: a `done` that is always
    // true gives exactly one fresh frame. Reaching `limit` is not a failure here, so callers check
    // their condition again afterwards. The result stays empty if the loop ends for another
    // reason.
    std::vector<std::uint8_t> px;
    Frames f(rt_);
    f.then = [&](FrontEnd& fe) {
      if (!done() && f.frames < limit) return true;
      px = read_pixels(fe.width(), fe.height());
      return false;
    };
    fe_.run(f);
    return px;
  }

  // SDL_PushEvent copies the event and returns 1 when it is queued. A failed ASSERT leaves this
  // helper only, not the test that called it.
  static void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
  void click(Vec2 at) {
    // Press and release are both queued before the next frame runs, so nothing happens until the
    // caller turns the loop again.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event ev{};
      ev.type = type;
      ev.button.windowID = SDL_GetWindowID(fe_.window().window());
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      ev.button.x = static_cast<int>(at.x);
      ev.button.y = static_cast<int>(at.y);
      push(ev);
    }
  }

  static inline desktop_test::VirtualDisplay& display_ = desktop_test::VirtualDisplay::shared();
  static inline std::string skip_;
  // Declared before fe_, which is built on this runtime's engine; members are destroyed in
  // reverse, so the front end goes first.
  HeadlessRuntime rt_;
  FrontEnd fe_{rt_.engine()};
};

struct Rgb {
  int r, g, b;
};
// Four bytes a pixel in rows of kW, so (10, 2) starts at byte 4 * (2 * 640 + 10) = 5160. The point
// must lie inside the frame.
Rgb pixel(const std::vector<std::uint8_t>& px, int x, int y) {
  const std::size_t i = 4 * (static_cast<std::size_t>(y) * kW + x);
  return {px[i], px[i + 1], px[i + 2]};
}
// The share of a rectangle's pixels that pass a test.
double share(const std::vector<std::uint8_t>& px, const PixelRect& r, const std::function<bool(Rgb)>& test) {
  // The max edges are excluded, so rectangles that touch share no pixel. One without pixels gives
  // 0 instead of dividing by zero.
  int n = 0, in = 0;
  for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
    for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x, ++n) in += test(pixel(px, x, y));
  return n ? static_cast<double>(in) / n : 0;
}
bool slot_face(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }
bool dark(Rgb c) { return c.r < 50 && c.g < 50 && c.b < 60; }

TEST_F(AdsInTheWindow, BannersAndThenAFullScreenAdAreDrawnOverTheGameUntilItsCloseIsClicked) {
  Engine& e = rt_.engine();
  AdNetwork& network = AdNetwork::of(e);
  network.initialise([] {});
  // Initialising finishes while frames run, so the loop has to turn before the banner is created;
  // the same goes for the mediation and for both loads below.
  run_until([&] { return network.is_initialised(); });
  auto bottom = network.create_banner("net-banner", BannerSize::standard, BannerPosition::bottom);
  bottom->load();
  AdMediation& mediation = AdMediation::of(e);
  mediation.initialise();
  run_until([&] { return mediation.is_initialised(); });
  mediation.create_banner("med-banner", "top-center");
  run_until([&] { return bottom->loaded() && mediation.views().at(0).loaded; });
  bottom->show();
  mediation.show_view("med-banner");

  const std::vector<BannerSlot> slots = shown_banners(e);
  // The checks below index these: 0 is the ad network's banner, 1 the mediation's.
  ASSERT_EQ(slots.size(), 2u);
  const std::vector<PixelRect> rects = banner_rects(slots, {kW, kH});
  // One more frame, since the banners were shown after the last one was drawn.
  std::vector<std::uint8_t> px = run_until([] { return true; });
  ASSERT_FALSE(px.empty());
  for (const PixelRect& r : rects) {
    EXPECT_GT(share(px, r, slot_face), 0.6) << "a light ad slot at (" << r.min.x << ", " << r.min.y << ")";
    // Lettering covers little of the slot, so one dark pixel in a hundred is enough.
    EXPECT_GT(share(px, r, [](Rgb c) { return c.r < 120 && c.g < 120 && c.b < 130; }), 0.01) << "with its label";
  }
  EXPECT_EQ(rects[0].max.y, kH) << "the ad network's banner at the bottom";
  EXPECT_EQ(rects[1].min.y, 0) << "the mediation banner at the top";
  // Pulled in by 2 pixels at both ends to keep the banners' edges out of the count.
  const PixelRect between{{0, rects[1].max.y + 2}, {kW, rects[0].min.y - 2}};
  EXPECT_LT(share(px, between, slot_face), 0.01) << "nothing of them elsewhere";

  // A rewarded ad over everything, with the window's player to close it.
  AdScreen& screen = AdScreen::of(e);
  // While the window is open a finished ad waits for the player; closing the window at the end
  // turns this back on.
  EXPECT_FALSE(screen.auto_close);
  std::vector<bool> closed;
  // Each call of the close callback is stored, so the comparison after the click also catches a
  // second call.
  ASSERT_TRUE(screen.open({"ad mediation", "rewarded", "med-rewarded", 0.3, true}, {}, [&](bool w) { closed.push_back(w); }));
  px = run_until([&] { return screen.watched(); });
  ASSERT_TRUE(screen.watched());
  px = run_until([] { return true; });
  ASSERT_TRUE(screen.showing()) << "watched to the end, it waits for the close control";
  const AdOverlayLayout l = ad_overlay_layout({kW, kH});
  for (const PixelRect& r : rects) EXPECT_LT(share(px, r, slot_face), 0.02) << "the banners are under it";
  // The strip left of the card and below the badge, where nothing but the cover is drawn.
  const PixelRect corner{{0, l.badge.max.y + 4}, {l.card.min.x - 4, l.card.max.y}};
  EXPECT_GT(share(px, corner, dark), 0.95) << "an opaque dark cover";
  EXPECT_GT(share(px, l.close, [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; }), 0.4) << "a light close control";
  EXPECT_GT(share(px, l.badge, [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 100; }), 0.5) << "a gold Ad mark";
  // A box 120 pixels wide and one title high, resting on the card's centre; y grows downwards, so
  // subtracting goes up.
  const PixelRect card_middle{l.card.centre() - Vec2(60, l.title_pixels), l.card.centre() + Vec2(60, 0)};
  EXPECT_GT(share(px, card_middle, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 0.05)
      << "the format's name across the card";

  click(l.close.centre());
  // The short limit makes a click that is not heard fail after 10 frames.
  run_until([&] { return !screen.showing(); }, 10);
  EXPECT_FALSE(screen.showing());
  EXPECT_EQ(closed, std::vector<bool>{true});
  px = run_until([] { return true; });
  EXPECT_GT(share(px, rects[0], slot_face), 0.6) << "the banners are back";

  // Closed by hand and last, because the checks above still read pixels from the window.
  fe_.close();
  EXPECT_TRUE(screen.auto_close) << "without the window the ad screen closes its ads itself again";
}

TEST_F(AdsInTheWindow, LosingTheFocusIsTheBackgroundAndRegainingItTheForeground) {
  AdNetwork& network = AdNetwork::of(rt_.engine());
  std::vector<AppState> heard;
  network.on_app_state([&](AppState s) { heard.push_back(s); });
  // The focus events are made up and queued, so the test needs no second window to take the focus
  // away.
  const auto window_event = [&](SDL_WindowEventID id) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = SDL_GetWindowID(fe_.window().window());
    ev.window.event = static_cast<Uint8>(id);
    push(ev);
  };
  // One frame first, to establish that the app starts in the foreground before any event is sent.
  run_until([] { return true; });
  ASSERT_EQ(network.app_state(), AppState::foreground);
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  // Waits for the loss to be heard before the gain is sent, so the two changes are seen in
  // separate frames.
  run_until([&] { return !heard.empty(); }, 10);
  EXPECT_EQ(network.app_state(), AppState::background);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  run_until([&] { return heard.size() >= 2; }, 10);
  EXPECT_EQ(network.app_state(), AppState::foreground);
  // The exact list also rules out a state told twice or an extra one at the start.
  EXPECT_EQ(heard, (std::vector<AppState>{AppState::background, AppState::foreground}));
}

}  // namespace
