/*
 * Checks the per-engine queue that hands work to the main thread. Work posted to it waits until
 * the engine's next frame and runs there before the component hooks, in posting order. Called on
 * the main thread, run_or_post skips the queue and runs the work directly.
 */
#include "platform/device/log.h"
#include "platform/engine/headless.h"
#include "platform/engine/main_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Writes down, in order, what happened in each frame: its update, and work that was posted.
class Journal : public Component {
 public:
  // Has to be set before the first step, since update dereferences it without a check.
  std::vector<std::string>* lines = nullptr;
  void update() override { lines->push_back("update " + std::to_string(engine().time().frame_count())); }
};

}  // namespace

TEST(MainThread, WorkFromOtherThreadsRunsOnTheMainThreadBeforeTheNextFramesHooksInOrder) {
  HeadlessRuntime rt;
  MainThread& main = MainThread::of(rt.engine());
  std::vector<std::string> lines;
  rt.engine().create_object("journal").add_component<Journal>().lines = &lines;
  rt.step();
  // Drops the first frame's entry, so the frame examined below is the second, hence "update 2".
  lines.clear();

  const auto main_id = std::this_thread::get_id();
  std::vector<std::thread::id> ran_on;
  std::thread worker([&] {
    EXPECT_FALSE(main.is_main_thread());
    // The index is captured by value because the work runs long after this loop has ended.
    for (int i = 0; i < 3; ++i)
      main.run_or_post([&, i] {
        lines.push_back("posted " + std::to_string(i));
        ran_on.push_back(std::this_thread::get_id());
      });
  });
  // Joining first ensures that all three posts are in the queue and that the worker is done before
  // the vectors are read.
  worker.join();
  EXPECT_EQ(main.pending(), 3u);
  EXPECT_TRUE(lines.empty());  // nothing runs until the main thread starts a frame

  rt.step();
  EXPECT_EQ(lines, (std::vector<std::string>{"posted 0", "posted 1", "posted 2", "update 2"}));
  EXPECT_EQ(ran_on, (std::vector<std::thread::id>(3, main_id)));
  EXPECT_EQ(main.pending(), 0u);
}

TEST(MainThread, OnTheMainThreadRunOrPostRunsAtOnceAndWorkPostedWhileDrainingWaitsAFrame) {
  HeadlessRuntime rt;
  MainThread& main = MainThread::of(rt.engine());
  std::vector<std::string> order;
  main.run_or_post([&] { order.push_back("at once"); });
  EXPECT_EQ(order, (std::vector<std::string>{"at once"}));

  main.post([&] {
    order.push_back("first");
    main.post([&] { order.push_back("posted by first"); });
  });
  rt.step();
  EXPECT_EQ(order, (std::vector<std::string>{"at once", "first"}));
  // Draining takes only what was queued when it began, so work that keeps reposting itself can't
  // hold up a frame.
  EXPECT_EQ(main.pending(), 1u);
  rt.step();
  EXPECT_EQ(order.back(), "posted by first");
}

TEST(MainThread, FailingWorkIsLoggedAndTheRestStillRuns) {
  log::clear_captured();
  HeadlessRuntime rt;
  MainThread& main = MainThread::of(rt.engine());
  bool after = false;
  main.post([] { throw std::runtime_error("handler broke"); });
  // Queued behind the failing work, so it runs only if the exception doesn't stop the drain.
  main.post([&] { after = true; });
  rt.step();
  EXPECT_TRUE(after);
  EXPECT_EQ(log::count_containing("handler broke", log::Level::error), 1u);
}

TEST(MainThread, EachEngineHasItsOwnQueue) {
  HeadlessRuntime first, second;
  int ran = 0;
  MainThread::of(first.engine()).post([&] { ++ran; });
  EXPECT_EQ(&MainThread::of(first.engine()), &MainThread::of(first.engine()));
  // Stepping the second engine must leave the first one's work waiting.
  second.step();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(MainThread::of(second.engine()).pending(), 0u);
  first.step();
  EXPECT_EQ(ran, 1);
}
