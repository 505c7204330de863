/*
 * Drives the engine on a clock of base_ plus ticks_ times step_. Stepping only adds ticks, while
 * jumps and step changes fold the time so far into base_ and restart the count. Each frame goes
 * through run_frame, which puts the observer's calls around the engine's frame.
 */
#include "platform/engine/headless.h"

#include <cassert>
#include <cmath>

namespace platform {

HeadlessRuntime::HeadlessRuntime(double frame_step) : step_(frame_step > 0 ? frame_step : 1.0 / 60.0) {}

void HeadlessRuntime::set_frame_step(double seconds) {
  assert(seconds > 0);
  // now() has to be read before ticks_ and step_ change, or the time already passed would be
  // rescaled.
  base_ = now();
  ticks_ = 0;
  step_ = seconds;
}

void HeadlessRuntime::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    ++ticks_;
    run_frame();
  }
}

void HeadlessRuntime::run_frame() {
  ++frames_;
  if (observer_) observer_->frame_starting(now());
  engine_.frame(now());
  if (observer_) observer_->frame_ended();
}

void HeadlessRuntime::advance(double seconds) {
  base_ = now() + (seconds > 0 ? seconds : 0.0);
  ticks_ = 0;
  run_frame();
}

void HeadlessRuntime::advance_to(double at) {
  base_ = at > now() ? at : now();
  ticks_ = 0;
  run_frame();
}

void HeadlessRuntime::run_for(double seconds) {
  // The 1e-9 absorbs division rounding: a quotient of 5.0000000001 gives 5 frames, not 6.
  const auto n = static_cast<int>(std::ceil(seconds / step_ - 1e-9));
  step(n < 1 ? 1 : n);
}

bool HeadlessRuntime::run_until(const std::function<bool()>& done, double timeout_seconds) {
  const double end = now() + timeout_seconds;
  while (now() < end - 1e-12) {
    step();
    if (done()) return true;
  }
  return done();
}

}  // namespace platform
