#include "scripts/play/CloseMsg.h"

#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "scripts/play/GameManager.h"
#include "scripts/sound/soundManager1.h"

namespace game {

CloseMsg::CloseMsg() { publish("DelayOff", &CloseMsg::DelayOff); }

void CloseMsg::on_trigger_enter(platform::Collider& other) {
  if (other.object().compare_tag("Player")) {
    soundManager1& music = *soundManager1::instance;
    const bool odd = GameManager::singleton->currentLevelIndex % 2 != 0;
    (odd ? music.VeryClose1 : music.VeryClose)->set_active(true);
  }
  invoke(&CloseMsg::DelayOff, kMessageSeconds, "DelayOff");
}

// The messages outlive the course, but the pending hide goes with it (a reload while one shows).
void CloseMsg::on_destroy() { DelayOff(); }

void CloseMsg::DelayOff() {
  soundManager1* music = soundManager1::instance.get();
  if (!music) return;
  music->VeryClose->set_active(false);
  music->VeryClose1->set_active(false);
}

}  // namespace game
