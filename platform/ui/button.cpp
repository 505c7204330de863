/*
 * A press on an unusable button returns false before on_click is reached.
 */
#include "platform/ui/button.h"

#include "platform/engine/object.h"

namespace platform {

bool Button::press() {
  if (!usable()) return false;
  on_click.invoke(engine(), object().name());
  return true;
}

}  // namespace platform
