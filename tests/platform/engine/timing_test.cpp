/*
 * Checks fixed steps, coroutine tasks and delayed calls against simulated time. One Timed
 * component writes what happened to seen, and the tests advance the clock and compare the entries
 * or count them. The default frame lasts 1/60 s, so durations are picked to fall a little before
 * or after a due time and not right on it.
 */
#include "platform/device/log.h"
#include "platform/engine/headless.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class Timed : public Component {
 public:
  std::vector<std::string> seen;
  int fixed = 0;
  void fixed_update() override { ++fixed; }
  void ring() { seen.push_back("ring@" + std::to_string(engine().time().frame_count())); }
  void tick() { seen.push_back("tick"); }
  void stop_self() {
    seen.push_back("stop");
    // Cancels by the name the call was scheduled under, so the two strings must match.
    cancel_invoke("stop_self");
  }
  // Makes ring callable by name; invoke with a string finds only published operations.
  Timed() { publish("ring", &Timed::ring); }

  // Waits in turn on scaled time, real time and a single frame, leaving an entry after each, so a
  // test can tell which clock held it up.
  Task waits(double scaled, double real) {
    seen.push_back("task:begin");
    co_await wait(scaled);
    seen.push_back("task:scaled");
    co_await wait_realtime(real);
    seen.push_back("task:real");
    co_await next_frame();
    seen.push_back("task:end");
  }
  Task inner() {
    seen.push_back("inner:begin");
    co_await wait(0.1);
    seen.push_back("inner:end");
  }
  Task outer() {
    seen.push_back("outer:begin");
    co_await inner();
    seen.push_back("outer:end");
  }
  Task forever() {
    for (;;) {
      co_await next_frame();
      seen.push_back("loop");
    }
  }
  Task failing() {
    // Puts the throw into a later frame, outside the start_task call.
    co_await next_frame();
    throw std::runtime_error("task broke");
  }
};

class TimingTest : public testing::Test {
 protected:
  void SetUp() override { log::clear_captured(); }
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  // Declared after rt and e because its initialiser uses the engine.
  Timed& t = e.create_object("timed").add_component<Timed>();
  bool has(const std::string& s) const { return std::find(t.seen.begin(), t.seen.end(), s) != t.seen.end(); }
};

TEST_F(TimingTest, FixedStepsFollowScaledTimeAtFiftyASecond) {
  rt.run_for(1.0);
  // One second holds 1 / 0.02 = 50 fixed steps.
  EXPECT_EQ(t.fixed, 50);
  EXPECT_NEAR(e.time().time(), 1.0, 1e-9);
  e.time().set_time_scale(0);
  rt.run_for(1.0);
  EXPECT_EQ(t.fixed, 50) << "time scale 0 stops fixed steps";
  EXPECT_NEAR(e.time().time(), 1.0, 1e-9) << "and scaled time";
  EXPECT_NEAR(e.time().unscaled_time(), 2.0, 1e-9) << "but not real time";
  e.time().set_time_scale(1);
  // These frames are longer than a fixed step, so some must run two: 30 frames still have to yield
  // 50 more steps.
  rt.set_frame_step(1.0 / 30);
  rt.run_for(1.0);
  EXPECT_EQ(t.fixed, 100);
}

TEST_F(TimingTest, LongRunsDoNotDrift) {
  rt.step(60 * 60 * 10);  // ten minutes
  EXPECT_DOUBLE_EQ(rt.now(), 600.0);
  EXPECT_NEAR(e.time().time(), 600.0, 1e-6);
  // 36000 frames of 1/60 s make 600 s, and 600 / 0.02 = 30000.
  EXPECT_EQ(e.time().fixed_step_count(), 30000);
}

TEST_F(TimingTest, TaskRunsAtOnceToItsFirstWaitThenFollowsBothClocks) {
  t.start_task(t.waits(0.5, 0.5));
  EXPECT_EQ(t.seen, (std::vector<std::string>{"task:begin"}));
  rt.run_for(0.45);
  EXPECT_FALSE(has("task:scaled"));
  rt.run_for(0.1);
  EXPECT_TRUE(has("task:scaled"));
  e.time().set_time_scale(0);  // real-time waits go on
  // The real-time wait began near 0.5 s and is due near 1.0 s; this run reaches 1.1 s with scaled
  // time stopped.
  rt.run_for(0.55);
  EXPECT_TRUE(has("task:real"));
  rt.step();
  EXPECT_TRUE(has("task:end"));
  EXPECT_EQ(t.running_task_count(), 0u);
}

TEST_F(TimingTest, ScaledWaitsStopWithTimeScaleZero) {
  t.start_task(t.waits(0.1, 0.1));
  e.time().set_time_scale(0);
  rt.run_for(1.0);
  EXPECT_FALSE(has("task:scaled"));
  e.time().set_time_scale(1);
  rt.run_for(0.15);
  EXPECT_TRUE(has("task:scaled"));
}

TEST_F(TimingTest, AwaitedTaskRunsInsideItsParent) {
  t.start_task(t.outer());
  // Starting outer also runs inner up to its own wait, all before start_task returns.
  EXPECT_EQ(t.seen, (std::vector<std::string>{"outer:begin", "inner:begin"}));
  rt.run_for(0.2);
  EXPECT_EQ(t.seen, (std::vector<std::string>{"outer:begin", "inner:begin", "inner:end", "outer:end"}));
}

TEST_F(TimingTest, HidingEndsTasksButKeepsDelayedCalls) {
  t.start_task(t.forever());
  t.invoke(&Timed::tick, 0.5, "tick");
  rt.step(2);
  EXPECT_EQ(std::count(t.seen.begin(), t.seen.end(), "loop"), 2);
  t.object().set_active(false);
  // The task ends inside set_active, without waiting for a frame.
  EXPECT_EQ(t.running_task_count(), 0u);
  rt.run_for(1.0);
  EXPECT_EQ(std::count(t.seen.begin(), t.seen.end(), "loop"), 2);
  EXPECT_TRUE(has("tick")) << "a hidden component's delayed call still runs";
  t.object().set_active(true);
  rt.step(2);
  EXPECT_EQ(std::count(t.seen.begin(), t.seen.end(), "loop"), 2) << "a hidden-then-shown task does not come back";
}

TEST_F(TimingTest, DestroyDropsDelayedCallsAndTasks) {
  t.start_task(t.forever());
  t.invoke(&Timed::tick, 0.5, "tick");
  EXPECT_TRUE(t.is_invoking("tick"));
  e.destroy(t.object());
  rt.run_for(1.0);  // a dropped call must not touch freed memory (the sanitizer build checks)
  // Counts across the whole engine, as the component itself no longer exists.
  EXPECT_EQ(e.running_tasks(), 0u);
  EXPECT_EQ(e.find("timed"), nullptr);
}

TEST_F(TimingTest, StopAllTasksAndStopOne) {
  const TaskId a = t.start_task(t.forever());
  t.start_task(t.waits(10, 10));
  EXPECT_EQ(t.running_task_count(), 2u);
  t.stop_task(a);
  EXPECT_EQ(t.running_task_count(), 1u);
  t.stop_all_tasks();
  EXPECT_EQ(t.running_task_count(), 0u);
  rt.step(3);
  // Both tasks were stopped before a frame could resume them, so the loop never made an entry.
  EXPECT_FALSE(has("loop"));
}

TEST_F(TimingTest, TaskOnAHiddenObjectDoesNotStart) {
  t.object().set_active(false);
  // An id of 0 means that no task was started.
  EXPECT_EQ(t.start_task(t.forever()), 0u);
  EXPECT_EQ(log::count_containing("task not started", log::Level::warning), 1u);
}

TEST_F(TimingTest, DelayedCallsByNameRepeatAndCancel) {
  t.invoke("ring", 0.25);
  t.invoke("nothing", 0.25);
  EXPECT_EQ(log::count_containing("no operation named nothing", log::Level::error), 1u);
  t.invoke_repeating(&Timed::tick, 0.1, 0.1, "tick");
  rt.run_for(0.55);
  // Due at 0.1, 0.2, 0.3, 0.4 and 0.5 s, which gives five calls within 0.55 s.
  EXPECT_EQ(std::count(t.seen.begin(), t.seen.end(), "tick"), 5);
  // 0.25 s at 60 frames a second is frame 15.
  EXPECT_TRUE(has("ring@15"));
  t.cancel_invoke("tick");
  EXPECT_FALSE(t.is_invoking("tick"));
  rt.run_for(0.5);
  EXPECT_EQ(std::count(t.seen.begin(), t.seen.end(), "tick"), 5);
  // a repeating call that cancels itself from inside stops
  t.invoke_repeating(&Timed::stop_self, 0.1, 0.1, "stop_self");
  rt.run_for(1.0);
  // The first call at 0.1 s cancels the rest, although the run lasts a full second.
  EXPECT_EQ(std::count(t.seen.begin(), t.seen.end(), "stop"), 1);
}

TEST_F(TimingTest, ExceptionInATaskIsLoggedAndEndsOnlyThatTask) {
  t.start_task(t.failing());
  t.start_task(t.forever());
  rt.step(3);
  EXPECT_EQ(log::count_containing("Timed.task: task broke", log::Level::error), 1u);
  // Only the endless task is left; the failed one no longer counts as running.
  EXPECT_EQ(t.running_task_count(), 1u);
}

}  // namespace
