#pragma once
// The deterministic front end: no window, a fixed frame step kept as an integer tick count so long
// runs do not drift, and input injected by whoever drives it.
#include "platform/engine/engine.h"

#include <cstdint>
#include <functional>

namespace platform {

class HeadlessRuntime {
 public:
  explicit HeadlessRuntime(double frame_step = 1.0 / 60.0);

  Engine& engine() { return engine_; }
  double frame_step() const { return step_; }
  void set_frame_step(double seconds);
  // Real seconds since start, from the tick count.
  double now() const { return base_ + static_cast<double>(ticks_) * step_; }
  std::uint64_t frames_run() const { return frames_; }

  void step(int frames = 1);
  // One frame `seconds` after the last one: a windowed front end takes its frame times from a
  // real clock this way, and later steps go on from there.
  void advance(double seconds);
  // Frames covering this many real seconds (at least one).
  void run_for(double seconds);
  // Frames until the predicate holds (checked after each frame) or the real timeout passes.
  bool run_until(const std::function<bool()>& done, double timeout_seconds);

 private:
  Engine engine_;
  double step_;
  double base_ = 0;
  std::uint64_t ticks_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace platform
