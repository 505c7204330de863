/*
 * Sums pointer movement into yaw and pitch, then writes them as absolute angles with zero roll.
 */
#include "scripts/play/camerarot.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace game {

void camerarot::update() {
  auto& in = platform::Input::of(engine());
  yaw += speedh * in.get_axis("Mouse X");
  pitch -= speedw * in.get_axis("Mouse Y");
  transform().set_euler_angles({pitch, yaw, 0});
}

}  // namespace game
