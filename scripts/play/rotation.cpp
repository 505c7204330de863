/*
 * Adds speed times frame time to an angle each update and applies it.
 */
#include "scripts/play/rotation.h"

#include "platform/engine/engine.h"

namespace game {

void rotation::update() {
  const float step = ratationspeed * engine().time().delta_time();
  Zxot += cockwise ? -step : step;
  transform().set_euler_angles({0, 0, Zxot});
}

}  // namespace game
