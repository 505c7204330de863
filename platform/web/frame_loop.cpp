#include "platform/web/frame_loop.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <memory>

namespace platform::web {

namespace {

struct Loop {
  std::function<bool(double)> frame;
  std::function<void()> done;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  bool first = true;
};

void tick(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  const auto now = std::chrono::steady_clock::now();
  // The first frame advances by a display refresh, not by the time the page took to load.
  const double dt = loop->first ? 1.0 / 60.0 : std::chrono::duration<double>(now - loop->last).count();
  loop->first = false;
  loop->last = now;
  if (loop->frame(dt)) return;
  emscripten_cancel_main_loop();
  std::unique_ptr<Loop> owned(loop);
  if (owned->done) owned->done();
}

}  // namespace

void start_frame_loop(std::function<bool(double real_dt)> frame, std::function<void()> done) {
  auto* loop = new Loop{std::move(frame), std::move(done)};
  // 0 fps: the browser's own refresh (requestAnimationFrame); false: return instead of unwinding.
  emscripten_set_main_loop_arg(tick, loop, 0, false);
}

}  // namespace platform::web
