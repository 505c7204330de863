#pragma once
// The scroll position of a list, 0..1, with a handle that covers `size` of the track.
#include "platform/math/math.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

enum class ScrollbarDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };

class Scrollbar : public Selectable {
 public:
  ScrollbarDirection direction = ScrollbarDirection::left_to_right;
  UiEvent on_value_changed;

  float value() const { return value_; }
  // Clamped to 0..1; calls on_value_changed when it changes.
  void set_value(float v);
  float size() const { return size_; }
  void set_size(float s) { size_ = clamp01(s); }

 private:
  float value_ = 0;
  float size_ = 0.2f;
};

}  // namespace platform
