/*
 * Clamps and stores the scroll position before raising its event, so handlers read the new value;
 * NaN becomes 0.
 */
#include "platform/ui/scrollbar.h"

#include "platform/engine/object.h"

#include <algorithm>

namespace platform {

void Scrollbar::set_value(float v) {
  const float next = v >= 0 ? std::min(v, 1.0f) : 0.0f;
  if (next == value_) return;
  value_ = next;
  on_value_changed.invoke(engine(), object().name());
}

}  // namespace platform
