/*
 * Declares one engine component that gathers the game's audio sources, sound clips and message
 * objects, reached from anywhere through a static reference. The public operations take no
 * arguments, so a caller names the occasion and never passes a clip, a source or a volume. Those
 * choices stay inside the class, where a private helper takes them as parameters.
 */
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

namespace platform {
// A forward declaration is enough because the header only names the type inside Ref; code that
// calls a source needs its full header.
class AudioSource;
}

namespace game {

// Music per screen, button sounds and the course's praise messages; survives scene loads.
class soundManager1 : public platform::Component {
 public:
  // Inline, so every file that includes the header shares a single reference.
  static inline platform::Ref<soundManager1> instance;

  platform::Ref<platform::AudioSource> mainmenu;
  platform::Ref<platform::AudioSource> Gameplay;
  platform::Ref<platform::AudioSource> fail;
  platform::Ref<platform::AudioSource> complete;
  platform::Ref<platform::AudioSource> mysound;
  platform::ClipPtr buttonOkclick;
  platform::ClipPtr buttonBackclick;
  platform::ClipPtr powerclip;
  platform::ClipPtr buttonstartclick;
  platform::ClipPtr enemyDeath;
  platform::ClipPtr Gethealth;
  platform::ClipPtr playerfire;
  platform::ClipPtr shield;
  platform::Ref<platform::Object> GoodJob;     // even level indexes
  platform::Ref<platform::Object> VeryClose;
  platform::Ref<platform::Object> GoodJob1;    // odd level indexes
  platform::Ref<platform::Object> VeryClose1;
  platform::Ref<platform::Object> ballClicking;  // plays its click each time it is shown

  soundManager1();
  void start() override;

  void MainMenuOn();
  void Mainmenuoff();
  void OffMainMenu();
  void GamePlayOn();
  void GamePlayOff();
  void failOn();
  void failOff();
  void GamecompleteOn();
  void GamecompleteOff();
  void BtnclickSound();
  void OkButtons();
  void BackButtons();
  void StartButtons();
  void Get_Shield();
  void PowerGetSound();
  void PlayerfireSound();
  void HealthGetSound();
  void EnemyDeathSound();
  void offAll();
  void onAll();

 private:
  void one_shot(const platform::ClipPtr& clip, float volume, bool show_source);
};

}  // namespace game
