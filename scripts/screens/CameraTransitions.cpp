/*
 * Shows two cameras in turn for disableTime seconds each, then switches off its own object. With
 * disableTime at 3, the first is on from 0 to 3 seconds and the second from 3 to 6.
 */
#include "scripts/screens/CameraTransitions.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/render/virtual_camera.h"

namespace game {

CameraTransitions::CameraTransitions() { publish_field("virtualCameras", &virtualCameras); }

void CameraTransitions::start() {
  // Checked before the task starts because elements 0 and 1 are read without a further test.
  if (virtualCameras.size() < 2) {
    platform::log::error("CameraTransitions on \"{}\" needs two virtual cameras, has {}", object().name(),
                         virtualCameras.size());
    return;
  }
  start_task(hand_over(virtualCameras[0], disableTime, virtualCameras[1]));
}

platform::Task CameraTransitions::hand_over(platform::Ref<platform::VirtualCamera> cam, float delay,
                                            platform::Ref<platform::VirtualCamera> cam2) {
  cam->object().set_active(true);
  co_await platform::wait(delay);
  cam->object().set_active(false);
  cam2->object().set_active(true);
  co_await platform::wait(delay);
  cam2->object().set_active(false);
  object().set_active(false);
}

}  // namespace game
