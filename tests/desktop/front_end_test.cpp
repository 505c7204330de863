// The windowed loop on a virtual display: the game's screen follows the window's size, the loop
// ends when the player closes the window, and frames are paced to the display.
#include "platform/desktop/window/desktop_device_actions.h"
#include "platform/desktop/window/front_end.h"
#include "platform/desktop/window/screenshot.h"
#include "platform/desktop/ui_paint/drawer.h"
#include "platform/device/log.h"
#include "platform/store/store.h"
#include "platform/engine/headless.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "tests/desktop/virtual_display.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using namespace platform;
using namespace platform::desktop;

class Loop : public FrameDriver {
 public:
  explicit Loop(HeadlessRuntime& rt) : rt_(rt) {}
  void frame(double real_dt) override {
    if (fixed_steps) rt_.step();
    else rt_.advance(real_dt);
    if (during) during();
    ++frames;
  }
  bool after_frame(FrontEnd& fe) override { return then ? then(fe) : true; }
  std::function<bool(FrontEnd&)> then;
  std::function<void()> during;  // inside the engine frame, after it ran
  bool fixed_steps = false;      // 1/60 s a frame instead of the real time
  int frames = 0;

 private:
  HeadlessRuntime& rt_;
};

class FrontEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = display_.start_for_suite(true);
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    FrontEndOptions o;
    o.window.width = 400;
    o.window.height = 300;
    o.audio = false;
    std::string why;
    ASSERT_TRUE(fe_.open(o, &why)) << why;
  }

  // As fast as frames draw, for tests that look at many of them.
  void reopen_unpaced() {
    fe_.close();
    FrontEndOptions o;
    o.window.width = 400;
    o.window.height = 300;
    o.audio = false;
    o.paced = false;
    std::string why;
    ASSERT_TRUE(fe_.open(o, &why)) << why;
  }

  static inline desktop_test::VirtualDisplay& display_ = desktop_test::VirtualDisplay::shared();
  static inline std::string skip_;
  HeadlessRuntime rt_;
  FrontEnd fe_{rt_.engine()};
};

TEST_F(FrontEndTest, TheGamesScreenFollowsTheWindowSize) {
  const Screen& screen = *rt_.engine().system<Screen>();
  Loop loop(rt_);
  loop.then = [&](FrontEnd& fe) {
    if (loop.frames == 2) {
      EXPECT_EQ(screen.width(), 400);
      EXPECT_EQ(screen.height(), 300);
      SDL_SetWindowSize(fe.window().window(), 640, 360);
    }
    return loop.frames < 60 && !(screen.width() == 640 && screen.height() == 360);
  };
  fe_.run(loop);
  EXPECT_EQ(screen.width(), 640);
  EXPECT_EQ(screen.height(), 360);
  EXPECT_EQ(fe_.width(), 640);
}

// The mouse is the finger: a left press in the window reaches the game's pointer, y turned up.
TEST_F(FrontEndTest, TheMouseReachesTheGamesPointer) {
  Input& input = Input::of(rt_.engine());
  Loop loop(rt_);
  loop.then = [&](FrontEnd& fe) {
    if (loop.frames == 1) {
      SDL_Event press{};
      press.type = SDL_MOUSEBUTTONDOWN;
      press.button.windowID = SDL_GetWindowID(fe.window().window());
      press.button.button = SDL_BUTTON_LEFT;
      press.button.state = SDL_PRESSED;
      press.button.x = 100;
      press.button.y = 50;
      SDL_PushEvent(&press);
    }
    return loop.frames < 3;
  };
  fe_.run(loop);
  EXPECT_TRUE(input.get_mouse_button(0));
  EXPECT_EQ(input.mouse_position(), Vec2(100, 300 - 50));
}

TEST_F(FrontEndTest, ClosingTheWindowEndsTheLoop) {
  Loop loop(rt_);
  loop.then = [&](FrontEnd&) {
    if (loop.frames == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    return loop.frames < 100;
  };
  const std::size_t shown = fe_.run(loop);
  EXPECT_TRUE(fe_.closed_by_player());
  EXPECT_EQ(shown, 3u);
  EXPECT_EQ(loop.frames, 3);
}

TEST_F(FrontEndTest, FramesAreHeldToTheDisplayRateAndTheEngineSeesRealTime) {
  Loop loop(rt_);
  loop.then = [&](FrontEnd&) { return loop.frames < 45; };
  const double t0 = rt_.now();
  fe_.run(loop);
  const FrameFigures f = fe_.stats().figures();
  EXPECT_EQ(f.frames, 45u);
  EXPECT_GT(f.interval_median_ms, 15.0);
  ASSERT_TRUE(f.first_frame_ms.has_value());
  // The engine's clock moved with the frames shown: about 45 of them at the measured interval.
  const double elapsed = rt_.now() - t0;
  EXPECT_GT(elapsed, 44 * 0.015);
  EXPECT_LT(elapsed, 45 * f.interval_p95_ms / 1000.0 * 1.5 + 0.1);
}

// The game asking to quit in the middle of a frame: that frame is still shown, then the loop ends
// and leaves the engine to its owner, as when the player closes the window.
TEST_F(FrontEndTest, QuittingEndsTheLoopOnceTheFrameIsShown) {
  DesktopDeviceActions actions(fe_);
  Loop loop(rt_);
  loop.during = [&] {
    if (loop.frames == 2) actions.quit();  // the third frame
  };
  loop.then = [&](FrontEnd&) { return loop.frames < 100; };
  const std::size_t shown = fe_.run(loop);
  EXPECT_TRUE(fe_.close_requested());
  EXPECT_FALSE(fe_.closed_by_player());
  EXPECT_EQ(shown, 3u);
  EXPECT_EQ(loop.frames, 3);
}

// Sharing copies the subject and link to the clipboard and says so over everything for 2.5 s.
TEST_F(FrontEndTest, SharingCopiesTheLinkAndShowsANoticeForAWhile) {
  if (!std::ifstream(kUiFontPath).good()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  reopen_unpaced();
  DesktopDeviceActions actions(fe_);
  std::vector<std::uint8_t> before, during, after;
  double shared_at = 0;
  Loop loop(rt_);
  loop.fixed_steps = true;
  loop.then = [&](FrontEnd& fe) {
    if (loop.frames == 1) {
      before = read_pixels(fe.width(), fe.height());
      actions.share("golf game", "https://play.example.com/g");
      shared_at = rt_.engine().time().unscaled_time();
    } else if (loop.frames == 2) {
      during = read_pixels(fe.width(), fe.height());
    } else if (rt_.engine().time().unscaled_time() > shared_at + ScreenNotice::kShownSeconds + 0.05) {
      after = read_pixels(fe.width(), fe.height());
      return false;
    }
    return loop.frames < 400;
  };
  fe_.run(loop);
  char* clip = SDL_GetClipboardText();
  ASSERT_NE(clip, nullptr);
  EXPECT_STREQ(clip, "golf game\nhttps://play.example.com/g");
  SDL_free(clip);
  ASSERT_FALSE(after.empty()) << "the notice outlived its time";

  // The notice's box: low in the middle of the window.
  const auto count = [](const std::vector<std::uint8_t>& px, auto test) {
    int n = 0;
    for (int y = 222; y < 246; ++y)
      for (int x = 130; x < 270; ++x) n += test(&px[4 * (static_cast<std::size_t>(y) * 400 + x)]) ? 1 : 0;
    return n;
  };
  const auto changed = [&](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    return count(a, [&](const std::uint8_t* p) {
      const std::uint8_t* q = &b[static_cast<std::size_t>(p - a.data())];
      return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
    });
  };
  const auto white = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
  const int area = 24 * 140;
  EXPECT_GT(changed(during, before), area / 2) << "a dark box over the view";
  EXPECT_GT(count(during, white), 40) << "with light lettering";
  EXPECT_EQ(changed(after, before), 0) << "gone after its time";
}

// The renderer follows the saved quality, read each frame and passed on only when it changes.
TEST_F(FrontEndTest, TheRendererFollowsTheSavedQuality) {
  Store& store = Store::of(rt_.engine());
  Loop loop(rt_);
  loop.then = [&](FrontEnd&) { return loop.frames % 2 != 0; };  // two frames a run
  fe_.run(loop);
  EXPECT_EQ(fe_.renderer().quality(), Quality::medium) << "the default";
  store.set_int("Quality", 0);
  fe_.run(loop);
  EXPECT_EQ(fe_.renderer().quality(), Quality::low);
  store.set_int("Quality", 2);
  fe_.run(loop);
  EXPECT_EQ(fe_.renderer().quality(), Quality::high);

  log::clear_captured();
  store.set_int("Quality", 7);  // e.g. from `minigolf prefs set`
  fe_.run(loop);
  fe_.run(loop);
  EXPECT_EQ(fe_.renderer().quality(), Quality::medium);
  EXPECT_EQ(log::count_containing("no quality 7", log::Level::warning), 1u) << "told once, not every frame";
}

}  // namespace
