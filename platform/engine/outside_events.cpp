/*
 * Passes events to a listener, without creating the system when it is absent.
 */
#include "platform/engine/outside_events.h"

namespace platform {

void note_outside(Engine& engine, OutsideEvent event) {
  if (auto* tap = engine.system<OutsideEvents>(); tap && tap->listener) tap->listener(event);
}

}  // namespace platform
