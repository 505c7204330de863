#pragma once
#include <cstdint>

namespace platform {

// Scaled and real clocks of the frame loop. Scaled time stops with time scale 0; real time does not.
class Time {
 public:
  static constexpr double kFixedDelta = 0.02;

  double time() const { return time_; }
  double unscaled_time() const { return unscaled_time_; }
  // Inside fixed_update this is the fixed step, as game code expects.
  float delta_time() const { return in_fixed_ ? static_cast<float>(kFixedDelta) : delta_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  float fixed_delta_time() const { return static_cast<float>(kFixedDelta); }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }
  std::int64_t frame_count() const { return frame_count_; }
  std::int64_t fixed_step_count() const { return fixed_steps_; }
  bool in_fixed_step() const { return in_fixed_; }

 private:
  friend class Engine;
  double time_ = 0;
  double unscaled_time_ = 0;
  double scaled_total_ = 0;  // scaled time owed to fixed steps
  float delta_ = 0;
  float unscaled_delta_ = 0;
  float time_scale_ = 1;
  std::int64_t frame_count_ = 0;
  std::int64_t fixed_steps_ = 0;
  bool in_fixed_ = false;
};

}  // namespace platform
