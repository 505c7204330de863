// Engine overhead per headless frame: live components with empty hooks, and a frame with many
// delayed calls and tasks pending.
#include "bench/bench.h"
#include "platform/engine/headless.h"

namespace bench {

namespace {

class Empty : public platform::Component {
 public:
  void update() override {}
  void late_update() override {}
  void fixed_update() override {}
};

class Waiter : public platform::Component {
 public:
  void start() override {
    for (int i = 0; i < 100; ++i) {
      start_task(wait_long());
      invoke(&Waiter::later, 1e6 + i, "later");
    }
  }
  void later() {}
  platform::Task wait_long() { co_await platform::wait(1e6); }
};

double us_per_frame(platform::HeadlessRuntime& rt, int frames) {
  rt.step(10);  // starts and first-frame work out of the way
  const auto t0 = std::chrono::steady_clock::now();
  rt.step(frames);
  return seconds_since(t0) * 1e6 / frames;
}

}  // namespace

void run_engine(Report& report, const std::filesystem::path&) {
  constexpr int kFrames = 3000;
  {
    platform::HeadlessRuntime rt;
    report.add("engine.frame_empty_scene", us_per_frame(rt, kFrames), "us");
  }
  {
    platform::HeadlessRuntime rt;
    auto& e = rt.engine();
    for (int i = 0; i < 100; ++i) {
      auto& o = e.create_object("holder");
      for (int j = 0; j < 10; ++j) o.add_component<Empty>();
    }
    report.add("engine.frame_1000_components", us_per_frame(rt, kFrames), "us");
  }
  {
    platform::HeadlessRuntime rt;
    auto& e = rt.engine();
    // 100 components each holding 100 delayed calls and 100 waiting tasks
    for (int i = 0; i < 100; ++i) e.create_object("waiter").add_component<Waiter>();
    report.add("engine.frame_100_components_10000_calls_10000_tasks_pending", us_per_frame(rt, kFrames), "us");
  }
}

}  // namespace bench
