/*
 * Feeds pointer events to the Input system of a headless engine and checks what reads back frame
 * by frame. Press, move and release queue events that the next step applies, so a test feeds
 * first, steps, then reads. Two button transitions do not share a frame: the later one stays
 * queued for the next, so a quick tap is still seen as a down and an up.
 */
#include "platform/device/log.h"
#include "platform/engine/headless.h"
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Reads the pointer from update, as game code does.
class PointerWatcher : public Component {
 public:
  std::vector<std::string> seen;
  // Adds one string per frame, so whole runs compare as lists and the index into seen is the
  // frame. The frame of a press reads DH, since down and held are both true then; a release reads
  // U alone.
  void update() override {
    const Input& in = Input::of(engine());
    std::string s;
    if (in.get_mouse_button_down(0)) s += "D";
    if (in.get_mouse_button(0)) s += "H";
    if (in.get_mouse_button_up(0)) s += "U";
    seen.push_back(s.empty() ? "-" : s);
  }
};

class InputTest : public testing::Test {
 protected:
  // Runs after the members are built, so it also drops what building the engine logged. Tests that
  // expect exact counts rely on starting from an empty capture.
  void SetUp() override { log::clear_captured(); }
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  Input& in = Input::of(e);
};

TEST_F(InputTest, OfReturnsOneSystemPerEngine) {
  EXPECT_EQ(&Input::of(e), &in);
  EXPECT_EQ(e.system<Input>(), &in);
}

// Each case feeds events before the frames it names and lists what update saw in every frame.
TEST_F(InputTest, ButtonTransitionsAcrossFrames) {
  struct Case {
    const char* what;
    std::vector<std::function<void(Input&)>> before_frame;  // one entry per frame
    std::vector<std::string> expected;
  };
  auto press = [](Input& i) { i.press(10, 10); };
  auto release = [](Input& i) { i.release(); };
  auto nothing = [](Input&) {};
  auto tap = [](Input& i) {
    i.press(10, 10);
    i.release();
  };
  auto double_tap = [](Input& i) {
    i.press(10, 10);
    i.release();
    i.press(12, 12);
    i.release();
  };
  // Fed while the button is held: the release makes frame three U and the press waits for frame
  // four as DH, which leaves the last release for frame five.
  auto up_then_down = [](Input& i) {
    i.release();
    i.press(20, 20);
  };
  const std::vector<Case> cases{
      {"press, hold, release", {press, nothing, nothing, release, nothing}, {"DH", "H", "H", "U", "-"}},
      {"tap inside one frame is split over two", {tap, nothing, nothing}, {"DH", "U", "-"}},
      {"two taps inside one frame take four frames", {double_tap, nothing, nothing, nothing, nothing},
       {"DH", "U", "DH", "U", "-"}},
      {"release and new press between frames", {press, nothing, up_then_down, nothing, release},
       {"DH", "H", "U", "DH", "U"}},
      {"release while up and a second press are ignored", {release, press, press, release},
       {"-", "DH", "H", "U"}},
  };
  for (const Case& c : cases) {
    // A fresh engine per case keeps button state and queued events apart. The watcher exists
    // before the first step, so its first entry matches the first feed.
    HeadlessRuntime local;
    Input& li = Input::of(local.engine());
    auto& w = local.engine().create_object("watcher").add_component<PointerWatcher>();
    for (const auto& feed : c.before_frame) {
      feed(li);
      local.step();
    }
    EXPECT_EQ(w.seen, c.expected) << c.what;
    EXPECT_EQ(li.queued_events(), 0u) << c.what;
  }
}

TEST_F(InputTest, EventsFedDuringAFrameAreSeenFromTheNextOne) {
  struct Presser : Component {
    bool done = false;
    std::vector<bool> down_seen;
    void update() override {
      Input& i = Input::of(engine());
      down_seen.push_back(i.get_mouse_button_down(0));
      // Frame one has read its state before this press and records false. Frame two records true,
      // and frame three false again, as the button is then held but no longer newly down.
      if (!done) i.press(5, 5);
      done = true;
    }
  };
  auto& p = e.create_object("p").add_component<Presser>();
  rt.step(3);
  EXPECT_EQ(p.down_seen, (std::vector<bool>{false, true, false}));
}

TEST_F(InputTest, PositionIsWhereThePointerWasLastFed) {
  in.press(100, 200);
  in.move(110, 190);
  rt.step();
  EXPECT_EQ(in.mouse_position(), Vec2(110, 190));
  in.move(300, 40);
  in.release();
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_EQ(in.mouse_position(), Vec2(300, 40));
}

TEST_F(InputTest, MouseAxesAreMovementTimesSensitivity) {
  in.press(100, 100);
  rt.step();
  // landing the finger is not movement
  EXPECT_EQ(in.get_axis("Mouse X"), 0.0f);
  EXPECT_EQ(in.get_axis("Mouse Y"), 0.0f);

  // 100 to 120 to 150 gives 20 + 30 = 50 in x; 100 to 95 to 90 gives -10 in y.
  in.move(120, 95);
  in.move(150, 90);  // moves within one frame add up
  rt.step();
  EXPECT_FLOAT_EQ(in.get_axis("Mouse X"), 50 * Input::kDefaultAxisSensitivity);
  EXPECT_FLOAT_EQ(in.get_axis("Mouse Y"), -10 * Input::kDefaultAxisSensitivity);
  EXPECT_EQ(in.mouse_delta(), Vec2(50, -10));

  rt.step();  // held still
  EXPECT_EQ(in.get_axis("Mouse X"), 0.0f);
  EXPECT_EQ(in.get_axis("Mouse Y"), 0.0f);
  EXPECT_TRUE(in.get_mouse_button(0));

  in.axis_sensitivity = 0.5f;
  in.move(110, 90);
  rt.step();
  EXPECT_FLOAT_EQ(in.get_axis("Mouse X"), -20.0f);
  EXPECT_EQ(in.get_axis("Mouse Y"), 0.0f);
}

// Only dragging is movement: a mouse moved with no button held (which no finger can do) puts the
// pointer where it is and reads no axis, before a press or after a release in the same frame.
TEST_F(InputTest, MovingWhileUpPlacesThePointerWithoutMovement) {
  in.move(300, 300);
  // The jump from 300 to 100 on landing is left out, so x reads 130 - 100 = 30 and not -170.
  in.press(100, 100);
  in.move(130, 100);
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_down(0));
  EXPECT_FLOAT_EQ(in.get_axis("Mouse X"), 30 * Input::kDefaultAxisSensitivity) << "only the drag after the press";

  in.release();
  in.move(400, 0);
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_up(0));
  EXPECT_EQ(in.get_axis("Mouse X"), 0.0f);
  EXPECT_EQ(in.mouse_position(), Vec2(400, 0));
}

TEST_F(InputTest, UnknownAxisLogsOnceAndReadsZero) {
  in.move(50, 50);
  rt.step();
  EXPECT_EQ(in.get_axis("Horizontal"), 0.0f);
  EXPECT_EQ(in.get_axis("Horizontal"), 0.0f);
  EXPECT_EQ(in.get_axis("mouse x"), 0.0f) << "axis names are exact";
  EXPECT_EQ(log::count_containing("Input axis \"Horizontal\" is not set up", log::Level::error), 1u);
  EXPECT_EQ(log::count_containing("Input axis \"mouse x\" is not set up", log::Level::error), 1u);
}

TEST_F(InputTest, NonFinitePositionsAreRefused) {
  // The refused press leaves the button up, so the press at (1, 2) counts as the first one. With
  // the refused move that makes two errors.
  in.press(NAN, 3);
  in.press(1, 2);
  in.move(INFINITY, 0);
  rt.step();
  EXPECT_TRUE(in.get_mouse_button_down(0));
  EXPECT_EQ(in.mouse_position(), Vec2(1, 2));
  EXPECT_EQ(log::count_containing("non-finite", log::Level::error), 2u);
}

TEST_F(InputTest, OnlyThePrimaryButtonExists) {
  in.press(1, 1);
  rt.step();
  for (int b : {1, 2, -1}) {
    EXPECT_FALSE(in.get_mouse_button_down(b));
    EXPECT_FALSE(in.get_mouse_button(b));
  }
}

}  // namespace
