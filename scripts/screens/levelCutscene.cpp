/*
 * Plays a level's intro cutscene: the HUD and the circle are hidden, timed tasks run, and both
 * come back. `on_enable` chooses by GameManager's current level index. Index 2 has its own path,
 * which plays until "lvl3_cut" is stored, while 4 to 7 go through PlayCutscene and HandleCutScene.
 * With `showStartCutScene` set, no cutscene starts until PlayCutsceneForCurrentLevel is called
 * from outside.
 */
#include "scripts/screens/levelCutscene.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "scripts/play/GameManager.h"
#include "scripts/play/LevelManager.h"
#include "scripts/screens/UIManager.h"

namespace game {

levelCutscene::levelCutscene() {
  publish("PlayCutsceneForCurrentLevel", &levelCutscene::PlayCutsceneForCurrentLevel);
  publish("PlayCutscene", &levelCutscene::PlayCutscene);
  publish("cutsceneOff", &levelCutscene::cutsceneOff);
  publish_field("cutscene", &cutscene);
  publish_field("circle", &circle);
  publish_field("lvl4cam", &lvl4cam);
}

void levelCutscene::awake() { instance = this; }

void levelCutscene::show_hud(bool shown) {
  if (UIManager* ui = UIManager::instance.get()) ui->gameMenu->set_active(shown);
}

// Keeps what it found, so the end of the cutscene can show the same object again; with no circle
// both steps are passed over.
void levelCutscene::find_circle() {
  circle = engine().find_with_tag("circle");
  if (platform::Object* c = circle.get()) c->set_active(false);
}

void levelCutscene::on_enable() {
  // The index counts from zero, so 2 goes with the "lvl3_cut" key and 3 with `lvl4cam`.
  const int level = GameManager::singleton->currentLevelIndex;
  if (level == 2) {
    if (platform::Store::of(engine()).get_int("lvl3_cut", 0) != 0) {
      cutscene->set_active(false);
    } else if (UIManager::instance->showStartCutScene) {
      // Under the loading cover it would go unseen: the cover's going away starts it.
      first_cutscene_waiting_ = true;
    } else {
      play_first_cutscene();
    }
  }
  if (level == 3) lvl4cam->set_active(true);
  // Chosen from the list: the loading overlay starts the cutscene when it goes away.
  if (!UIManager::instance->showStartCutScene)
    invoke(&levelCutscene::PlayCutsceneForCurrentLevel, kRespawnStartDelay, "PlayCutsceneForCurrentLevel");
}

void levelCutscene::PlayCutsceneForCurrentLevel() {
  const int level = GameManager::singleton->currentLevelIndex;
  switch (level) {
    case 2:
      // If `on_enable` has already played this cutscene, its own delayed call arrives here 0.5
      // seconds later, finds the flag false and does not start it twice.
      if (first_cutscene_waiting_) {
        first_cutscene_waiting_ = false;
        play_first_cutscene();
      }
      break;
    // The second argument is the wait after the circle is hidden: index 4 takes 0.5 + 3 = 3.5
    // seconds in all, index 5 takes 0.5 + 2 = 2.5.
    case 4: PlayCutscene(level, 3); break;
    case 5: PlayCutscene(level, 2); break;
    case 6: PlayCutscene(level, 3); break;
    case 7: PlayCutscene(level, 3); break;
    default: break;
  }
}

void levelCutscene::PlayCutscene(int levelIndex, float delayAfterHide) {
  // The method is published and can be called with any index; one that is not the current level
  // does nothing.
  if (levelIndex != GameManager::singleton->currentLevelIndex) return;
  platform::log::error("levelIndex: {}", levelIndex);
  cutscene->set_active(true);
  show_hud(false);
  start_task(HandleCutScene(delayAfterHide));
}

platform::Task levelCutscene::HandleCutScene(float postCircleDelay) {
  co_await platform::wait(kCircleDelay);
  find_circle();
  co_await platform::wait(postCircleDelay);
  cutscene->set_active(false);
  // From here on, a later enable schedules its own start instead of waiting for the cover.
  UIManager::instance->showStartCutScene = false;
  show_hud(true);
  if (platform::Object* c = circle.get()) c->set_active(true);
  if (GameManager::singleton->currentLevelIndex == 4) LevelManager::instance->level3Anim->set_active(true);
}

void levelCutscene::play_first_cutscene() {
  cutscene->set_active(true);
  show_hud(false);
  start_task(delaycalling());
}

// Hides the circle after 0.5 seconds and holds for 3.5 more, so this cutscene lasts 4 seconds.
platform::Task levelCutscene::delaycalling() {
  co_await platform::wait(kFirstCutsceneDelay);
  find_circle();
  co_await platform::wait(kFirstCutsceneHold);
  cutsceneOff();
}

void levelCutscene::cutsceneOff() {
  cutscene->set_active(false);
  show_hud(true);
  if (platform::Object* c = circle.get()) c->set_active(true);
  LevelManager::instance->level3Anim->set_active(true);
  // Stored only at the end, so a run that does not get this far leaves the cutscene to play again.
  platform::Store::of(engine()).set_int("lvl3_cut", 1);
}

}  // namespace game
