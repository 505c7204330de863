/*
 * Holds a slider's value inside its range: the setters here end in set_value, which fits the
 * number and fires on_value_changed only when the stored value really changes.
 */
#include "platform/ui/slider.h"

#include "platform/engine/object.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Slider::fit(float v) const {
  if (!(v == v)) v = min_;  // not a number
  // The range may be given reversed, and std::clamp needs its low bound first.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_value(float v) {
  const float next = fit(v);
  if (next == value_) return;
  value_ = next;
  on_value_changed.invoke(engine(), object().name());
}

void Slider::set_range(float min, float max) {
  min_ = min;
  max_ = max;
  set_value(value_);
}

float Slider::normalized_value() const { return max_ != min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::set_normalized_value(float t) { set_value(min_ + (max_ - min_) * clamp01(t)); }

}  // namespace platform
