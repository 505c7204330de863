#pragma once
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Button : public Selectable {
 public:
  UiEvent on_click;
  // As the player would: does nothing unless usable(); true when it was pressed.
  bool press();
};

}  // namespace platform
