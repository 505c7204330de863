#pragma once
// A value between min and max set by dragging a handle; setting it calls on_value_changed when it
// changes.
#include "platform/math/math.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

class Slider : public Selectable {
 public:
  SliderDirection direction = SliderDirection::left_to_right;
  bool whole_numbers = false;
  UiEvent on_value_changed;

  float value() const { return value_; }
  // Clamped to min..max (rounded with whole_numbers).
  void set_value(float v);
  void set_value_without_notify(float v) { value_ = fit(v); }
  float min_value() const { return min_; }
  float max_value() const { return max_; }
  // The value is clamped into the new range.
  void set_range(float min, float max);
  // 0 at min, 1 at max.
  float normalized_value() const;
  void set_normalized_value(float t);

 private:
  float fit(float v) const;
  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
};

}  // namespace platform
