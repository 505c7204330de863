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

// The main menu's first screen and its settings, exit confirmation, links and profile display.
class MenuManager : public platform::Component {
 public:
  static inline platform::Ref<MenuManager> instance;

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

  MenuManager();
  void awake() override;

  void ShowLoadingScreenWithBigBanner();

 private:
  int charactNo = 0;
  std::string charctName;
  int flagno = 0;
};

}  // namespace game
