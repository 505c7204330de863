#pragma once
// A control the pointer can use: a button, slider, scroll bar or input field.
#include "platform/engine/component.h"

namespace platform {

class Selectable : public Component {
 public:
  bool interactable = true;
  // Interactable, enabled and on a shown object.
  bool usable() const { return interactable && is_active_and_enabled(); }
};

}  // namespace platform
