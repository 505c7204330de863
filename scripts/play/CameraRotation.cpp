/*
 * Turns the rig by a pointer amount handed in by the caller, and switches off the level-4 intro
 * camera on the first turn that finds it active. awake keeps one instance, through which the
 * caller reaches it.
 */
#include "scripts/play/CameraRotation.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "scripts/play/GameManager.h"
#include "scripts/screens/levelCutscene.h"

namespace game {

CameraRotation::CameraRotation() { publish("RotateCamera", &CameraRotation::RotateCamera); }

void CameraRotation::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(object());
    return;
  }
  instance = this;
}

void CameraRotation::RotateCamera(float XaxisRotation) {
  // The two minus signs cancel: 10 units at 0.2 turn the rig by +2 degrees about its own up axis.
  transform().rotate(-platform::vec_up(), -(XaxisRotation * rotationSpeed), platform::Space::self);
  // Turning the view ends the level-4 intro shot.
  if (GameManager::singleton->currentLevelIndex == 3 && levelCutscene::instance) {
    platform::Object* cam = levelCutscene::instance->lvl4cam.get();
    if (cam && cam->active_self()) {
      cam->set_active(false);
      platform::log::warning("Debug mouses");
    }
  }
}

}  // namespace game
