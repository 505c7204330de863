#pragma once
// A band of light that sweeps across its object's image now and then, while switched on.
#include "platform/engine/component.h"
#include "platform/render/color.h"

namespace platform {

class ShineEffect : public Component {
 public:
  Color color = {1, 1, 1, 0.6f};
  float width = 0.25f;      // of the image's width
  float angle = 30;         // degrees from vertical
  float sweep_seconds = 1;  // one pass
  float pause_seconds = 1.5f;  // between passes

  void set_on(bool on) { set_enabled(on); }
  bool is_on() const { return is_active_and_enabled(); }
};

}  // namespace platform
