/*
 * Switches the four long tracks on and off and plays the short button and pickup sounds. A track
 * is controlled through the object that carries its source: the On methods show it and then play,
 * the Off methods hide it. Short sounds go through `one_shot` on the shared `mysound`, except
 * BtnclickSound, which works by showing an object. No On method turns another track off, so that
 * is left to the caller.
 */
#include "scripts/sound/soundManager1.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace game {

namespace {
void show(const platform::Ref<platform::Object>& o, bool shown) { o->set_active(shown); }
// Acts on the whole object, so anything else on it is shown or hidden along with the source.
void show_track(const platform::Ref<platform::AudioSource>& track, bool shown) { track->object().set_active(shown); }
}  // namespace

soundManager1::soundManager1() {
  publish("MainMenuOn", &soundManager1::MainMenuOn);
  publish("Mainmenuoff", &soundManager1::Mainmenuoff);
  publish("OffMainMenu", &soundManager1::OffMainMenu);
  publish("GamePlayOn", &soundManager1::GamePlayOn);
  publish("GamePlayOff", &soundManager1::GamePlayOff);
  publish("failOn", &soundManager1::failOn);
  publish("failOff", &soundManager1::failOff);
  publish("GamecompleteOn", &soundManager1::GamecompleteOn);
  publish("GamecompleteOff", &soundManager1::GamecompleteOff);
  publish("BtnclickSound", &soundManager1::BtnclickSound);
  publish("OkButtons", &soundManager1::OkButtons);
  publish("BackButtons", &soundManager1::BackButtons);
  publish("StartButtons", &soundManager1::StartButtons);
  publish("Get_Shield", &soundManager1::Get_Shield);
  publish("PowerGetSound", &soundManager1::PowerGetSound);
  publish("PlayerfireSound", &soundManager1::PlayerfireSound);
  publish("HealthGetSound", &soundManager1::HealthGetSound);
  publish("EnemyDeathSound", &soundManager1::EnemyDeathSound);
  publish("offAll", &soundManager1::offAll);
  publish("onAll", &soundManager1::onAll);
  // The clips played by `one_shot` are not among the published fields, so they have to be set in
  // another way.
  publish_field("mainmenu", &mainmenu);
  publish_field("Gameplay", &Gameplay);
  publish_field("fail", &fail);
  publish_field("complete", &complete);
  publish_field("mysound", &mysound);
  publish_field("GoodJob", &GoodJob);
  publish_field("VeryClose", &VeryClose);
  publish_field("GoodJob1", &GoodJob1);
  publish_field("VeryClose1", &VeryClose1);
  publish_field("ballClicking", &ballClicking);
}

void soundManager1::start() {
  // Set in `start` and not in `awake`, so another component's `awake` cannot count on it yet.
  instance = this;
  engine().keep_across_loads(object());
}

void soundManager1::MainMenuOn() {
  // Comes before `play` because the Off methods leave the object hidden; the other On methods keep
  // the same order.
  show_track(mainmenu, true);
  mainmenu->play();
}

void soundManager1::Mainmenuoff() { show_track(mainmenu, false); }

// Hides the track as Mainmenuoff does, then also stops the source. The other three tracks have no
// such variant.
void soundManager1::OffMainMenu() {
  show_track(mainmenu, false);
  mainmenu->stop();
}

void soundManager1::GamePlayOn() {
  show_track(Gameplay, true);
  Gameplay->play();
}

void soundManager1::GamePlayOff() { show_track(Gameplay, false); }

void soundManager1::failOn() {
  show_track(fail, true);
  fail->play();
}

void soundManager1::failOff() { show_track(fail, false); }

void soundManager1::GamecompleteOn() {
  show_track(complete, true);
  complete->play();
}

// Also hides `GoodJob` and `GoodJob1`, which GamecompleteOn does not show, so they go away with
// the track whoever showed them. `VeryClose` and `VeryClose1` are left as they are.
void soundManager1::GamecompleteOff() {
  show_track(complete, false);
  show(GoodJob, false);
  show(GoodJob1, false);
}

void soundManager1::BtnclickSound() {
  // Showing the click object plays its sound; hide it first so a quick second press restarts it.
  if (ballClicking->active_self()) ballClicking->set_active(false);
  ballClicking->set_active(true);
}

// With `show_source` true the sound can be asked for while the source's object is hidden, and the
// object stays shown afterwards. With false its state is left alone, so the caller relies on it
// being active already.
void soundManager1::one_shot(const platform::ClipPtr& clip, float volume, bool show_source) {
  if (show_source) mysound->object().set_active(true);
  mysound->play_one_shot(clip, volume);
}

// The three button sounds show the source first; the five sounds after them do not.
void soundManager1::OkButtons() { one_shot(buttonOkclick, 1, true); }
void soundManager1::BackButtons() { one_shot(buttonBackclick, 1, true); }
void soundManager1::StartButtons() { one_shot(buttonstartclick, 1, true); }
void soundManager1::Get_Shield() { one_shot(shield, 1, false); }
void soundManager1::PowerGetSound() { one_shot(powerclip, 1, false); }
// Slightly quieter than the others, which play at full volume.
void soundManager1::PlayerfireSound() { one_shot(playerfire, 0.9f, false); }
void soundManager1::HealthGetSound() { one_shot(Gethealth, 1, false); }
void soundManager1::EnemyDeathSound() { one_shot(enemyDeath, 1, false); }
void soundManager1::offAll() {}
void soundManager1::onAll() {}

}  // namespace game
