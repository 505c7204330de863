// The windowed loop on a virtual display: the game's screen follows the window's size, the loop
// ends when the player closes the window, and frames are paced to the display.
#include "platform/desktop/front_end.h"
#include "platform/engine/headless.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "tests/desktop/virtual_display.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace platform;
using namespace platform::desktop;

class Loop : public FrameDriver {
 public:
  explicit Loop(HeadlessRuntime& rt) : rt_(rt) {}
  void frame(double real_dt) override {
    rt_.advance(real_dt);
    ++frames;
  }
  bool after_frame(FrontEnd& fe) override { return then ? then(fe) : true; }
  std::function<bool(FrontEnd&)> then;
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

}  // namespace
