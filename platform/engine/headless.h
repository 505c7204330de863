#pragma once
// The deterministic front end: no window, a fixed frame step kept as an integer tick count so long
// runs do not drift, and input injected by whoever drives it.
#include "platform/engine/engine.h"

#include <cstdint>
#include <functional>

namespace platform {

// Told of every frame the runtime runs, e.g. to record a play: `starting` with the frame's real
// time just before the engine runs it, `ended` right after.
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  virtual void frame_starting(double now) = 0;
  virtual void frame_ended() = 0;
};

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
  // One frame at this real time (not before the last one): a replay gives each frame the exact
  // time it had when recorded.
  void advance_to(double now);
  // Frames covering this many real seconds (at least one).
  void run_for(double seconds);
  // Frames until the predicate holds (checked after each frame) or the real timeout passes.
  bool run_until(const std::function<bool()>& done, double timeout_seconds);

  // One observer at a time; null: none. It must outlive its watch.
  void set_observer(FrameObserver* observer) { observer_ = observer; }
  FrameObserver* observer() const { return observer_; }

 private:
  Engine engine_;
  double step_;
  double base_ = 0;
  std::uint64_t ticks_ = 0;
  std::uint64_t frames_ = 0;
  FrameObserver* observer_ = nullptr;

  void run_frame();
};

}  // namespace platform
