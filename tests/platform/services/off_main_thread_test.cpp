/*
 * Runs the services' reports both on and off the main thread and checks where listeners run and
 * where the work they post runs. A table holds one way of provoking a report per service, so a
 * single test body covers them all. Work handed to the main thread object must run on the main
 * thread in either mode, and an exception thrown by a listener must surface from the runtime's
 * step.
 */
#include "platform/engine/headless.h"
#include "platform/engine/main_thread.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/remote_settings.h"
#include "platform/services/secondary_ad_network.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

using namespace platform;

namespace {

// Each case switches one service's delivery and asks for one report whose listener calls `heard`.
struct Case {
  // Used only to label a failing case in the trace.
  const char* service;
  std::function<void(Engine&, bool off_main_thread, std::function<void()> heard)> ask;
};

struct Silent : SecondaryAdsListener {
  std::function<void()> heard;
  void OnSecondaryAdsAdLoaded(const std::string&) override { heard(); }
};

const Case kCases[] = {
    {"ad mediation",
     [](Engine& e, bool off, std::function<void()> heard) {
       AdMediation& m = AdMediation::of(e);
       m.deliver_off_main_thread = off;
       // Registered before initialising, so the listener is in place when the report comes.
       m.on_initialised(std::move(heard));
       m.initialise();
     }},
    {"ad network",
     [](Engine& e, bool off, std::function<void()> heard) {
       AdNetwork& n = AdNetwork::of(e);
       n.deliver_off_main_thread = off;
       // Captured by copy because the listener outlives this call.
       n.on_app_state([heard](AppState) { heard(); });
       n.set_app_state(AppState::background);
     }},
    {"secondary ad network",
     [](Engine& e, bool off, std::function<void()> heard) {
       static Silent listener;  // outlives the engine's last report
       // The static object is shared by the passes, so its callback is replaced each time; the
       // previous one refers to locals of a finished pass.
       listener.heard = std::move(heard);
       SecondaryAdNetwork& n = SecondaryAdNetwork::of(e);
       n.deliver_off_main_thread = off;
       n.initialise("1234567", false, nullptr);
       n.load("Rewarded_Android", &listener);
     }},
    {"remote settings",
     [](Engine& e, bool off, std::function<void()> heard) {
       RemoteSettings& r = RemoteSettings::of(e);
       r.deliver_off_main_thread = off;
       r.fetch(0, [heard](FetchEnd) { heard(); });
     }},
};

}  // namespace

TEST(OffMainThreadReports, AListenerThatPostsThroughTheMainThreadHasItsWorkRunThereAtTheNextFrameBoundary) {
  for (const Case& c : kCases) {
    for (const bool off : {true, false}) {
      SCOPED_TRACE(std::string(c.service) + (off ? ", off the main thread" : ", on the main thread"));
      HeadlessRuntime rt;
      MainThread& main = MainThread::of(rt.engine());
      const auto main_id = std::this_thread::get_id();
      std::optional<std::thread::id> listener_thread, work_thread;
      std::optional<std::uint64_t> listener_frame, work_frame;
      c.ask(rt.engine(), off, [&] {
        listener_thread = std::this_thread::get_id();
        listener_frame = rt.frames_run();
        // What the game does with every service handler.
        main.run_or_post([&] {
          work_thread = std::this_thread::get_id();
          work_frame = rt.frames_run();
        });
      });
      // The bound of 5 makes a report that never comes fail at the assertion below and not hang
      // the test. That assertion also guards the dereferences after it.
      rt.run_until([&] { return work_frame.has_value(); }, 5);
      ASSERT_TRUE(listener_thread && work_thread);
      EXPECT_EQ(*listener_thread != main_id, off);
      EXPECT_EQ(*work_thread, main_id);
      // Off the main thread the work waits for the next frame's start; on it, it runs at once.
      EXPECT_EQ(*work_frame, *listener_frame + (off ? 1 : 0));
      // Nothing may stay queued once the work has run.
      EXPECT_EQ(main.pending(), 0u);
    }
  }
}

TEST(OffMainThreadReports, AListenersExceptionReachesTheMainThread) {
  HeadlessRuntime rt;
  AdNetwork& n = AdNetwork::of(rt.engine());
  n.deliver_off_main_thread = true;
  // Left alone, an exception escaping on another thread would end the process, so the service has
  // to carry it over to the next step.
  const int id = n.on_app_state([](AppState) { throw std::runtime_error("handler broke"); });
  n.set_app_state(AppState::background);
  EXPECT_THROW(rt.step(), std::runtime_error);
  // The state changes while the throwing listener is still registered, and the listener is removed
  // before the next frame. The step must then pass without calling it.
  n.set_app_state(AppState::foreground);
  n.remove_app_state_listener(id);
  EXPECT_NO_THROW(rt.step());
}
