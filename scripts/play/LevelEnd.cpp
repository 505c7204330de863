#include "scripts/play/LevelEnd.h"

#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "scripts/play/GameManager.h"
#include "scripts/play/LevelManager.h"
#include "scripts/sound/soundManager1.h"

namespace game {

LevelEnd::LevelEnd() {
  publish("endlevelcomplete", &LevelEnd::endlevelcomplete);
  publish_field("gloweffect", &gloweffect);
  publish_field("endparticles", &endparticles);
  publish_field("endcutscene", &endcutscene);
}

void LevelEnd::start() { instance = this; }

void LevelEnd::on_trigger_enter(platform::Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  if (soundManager1* music = soundManager1::instance.get()) {
    const bool odd = GameManager::singleton->currentLevelIndex % 2 != 0;
    (odd ? music->GoodJob1 : music->GoodJob)->set_active(true);
    // Holed is not a near miss: the praise replaces the message the cup's rim put up.
    music->VeryClose->set_active(false);
    music->VeryClose1->set_active(false);
  }
  if (LevelManager* lm = LevelManager::instance.get()) lm->gameui->set_active(false);
}

void LevelEnd::endlevelcomplete() { LevelManager::instance->LevelComplete(); }

}  // namespace game
