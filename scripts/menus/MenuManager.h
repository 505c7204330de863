#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

#include <string>
#include <vector>

namespace platform {
class AudioSource;
class Image;
class Slider;
class Text;
}  // namespace platform

namespace game {

// The main menu's first screen: play, settings, exit confirmation, links, the first-run defaults of
// the saved state, the menu music, and the player's avatar, name and flag.
class MenuManager : public platform::Component {
 public:
  static inline platform::Ref<MenuManager> instance;
  static constexpr double kBallScreenDelay = 4.3;  // "delayball"

  platform::Ref<platform::Object> Mainmmeuscreen;
  platform::Ref<platform::Object> exitscreen;
  platform::Ref<platform::Object> settingscreen;
  platform::Ref<platform::Object> BallSelectionScreen;
  platform::Ref<platform::Object> loadingscreen;
  platform::Ref<platform::Slider> sliderSound;
  platform::Ref<platform::Object> s;  // the object tagged "sound"
  std::vector<platform::Ref<platform::Object>> qualityButtonsArray;
  platform::Ref<platform::Object> spinWheelPanel;
  std::vector<std::string> charctersImg;  // sprites
  platform::Ref<platform::Image> CharctImg;
  platform::Ref<platform::Text> nameText;
  std::vector<std::string> flagimages;  // sprites
  platform::Ref<platform::Image> flagimage;
  std::vector<platform::ClipPtr> audioClips;
  platform::Ref<platform::AudioSource> audioSourcenew;
  platform::Ref<platform::Object> eagle;
  platform::Ref<platform::Object> phoenix;
  platform::Ref<platform::Object> parrot;
  // The pages the link buttons open (configuration).
  std::string moreGamesPage;
  std::string privacyPage;
  std::string rateUsPage;

  MenuManager();
  void awake() override;
  void on_enable() override;
  void start() override;

  void SetPlayerPraf();
  void PlayBtnClick();
  void delayball();
  void exitBtnClick();
  void YesExitBtn();
  void NoExitBtn();
  void settingBtnClick();
  void saveBtn();
  void BallSelectionback();
  void soundslider();
  void musicslider();
  void QualitySetting(int index);
  void moregames();
  void privacy();
  void rateus();
  void rwrdcncle();
  void PlayRCAd(std::string key);
  void ShowInterstitialAd();
  void ShowLoadingScreenWithBigBanner();
  void characterCheck();
  void flagcheck();
  void BtnClickingSound();

 private:
  void click_sound();
  void request_interstitial();
  void show_quality(int index);
  void show_volume_in_force();

  int charactNo = 0;
  std::string charctName;
  int flagno = 0;
};

}  // namespace game
