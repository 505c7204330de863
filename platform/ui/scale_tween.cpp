/*
 * Runs a scale animation from elapsed time. play() resets the clock and applies the start scale;
 * each update() advances the clock, eases the progress and writes the scale until it completes.
 */
#include "platform/ui/scale_tween.h"

#include "platform/engine/engine.h"

namespace platform {

float ease(Ease e, float t) {
  t = clamp01(t);
  switch (e) {
    case Ease::linear: return t;
    case Ease::out_quad: return 1 - (1 - t) * (1 - t);
    case Ease::in_out_quad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::out_back: {
      // overshoots a little and settles
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      // Passes 1 midway, giving about 1.09 at t = 0.5, yet is exactly 1 at t = 1.
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

void ScaleTween::on_enable() {
  if (play_on_enable) play();
}

void ScaleTween::play() {
  playing_ = true;
  elapsed_ = 0;
  transform().set_local_scale(from);
}

float ScaleTween::progress() const {
  if (duration <= 0) return playing_ ? 0.0f : 1.0f;
  return clamp01((elapsed_ - delay) / duration);
}

void ScaleTween::update() {
  if (!playing_) return;
  const Time& time = engine().time();
  elapsed_ += ignore_time_scale ? time.unscaled_delta_time() : time.delta_time();
  // During the delay the quotient is negative and clamps to 0, which holds the scale at its start;
  // a zero duration jumps to the end once the delay has passed.
  const float t = duration > 0 ? clamp01((elapsed_ - delay) / duration) : (elapsed_ >= delay ? 1.0f : 0.0f);
  const float k = ease(easing, t);
  transform().set_local_scale(from + (to - from) * k);
  if (t >= 1) {
    transform().set_local_scale(to);
    // Cleared before the event, so a handler that calls play() is not undone.
    playing_ = false;
    on_complete.invoke(engine(), object().name());
  }
}

}  // namespace platform
