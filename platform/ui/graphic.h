#pragma once
// Something a canvas draws. A raycast target on top of a control blocks the pointer from the
// controls under it (unless it belongs to a control itself).
#include "platform/engine/component.h"
#include "platform/render/color.h"

namespace platform {

class Graphic : public Component {
 public:
  Color color = colors::white;
  bool raycast_target = true;
};

}  // namespace platform
