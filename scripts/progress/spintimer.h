#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

namespace platform {
class AudioSource;
class Button;
class Text;
}  // namespace platform

namespace game {

// The free spin every 24 hours, the spin bought by an advertisement, the result panel and closing.
class spintimer : public platform::Component {
 public:
  static inline platform::Ref<spintimer> instance;
  static constexpr double kWaitMinutes = 1440;
  static constexpr double kResultSeconds = 2;

  platform::Ref<platform::Object> spinButton;
  platform::Ref<platform::Object> watchadforspin;
  platform::Ref<platform::Object> arrow;
  platform::Ref<platform::Object> congratspanel;
  platform::Ref<platform::Object> confetti;
  platform::Ref<platform::Button> backbutton;
  platform::Ref<platform::Text> timeText;
  platform::Ref<platform::Text> coinstext;
  platform::Ref<platform::AudioSource> audioSource;
  bool ispining = true;  // a spin is available
  static inline bool spinwatch_ad = false;

  spintimer();
  void on_enable() override;
  void on_disable() override;
  void start() override;

  void onclick();
  void watchtospin();
  void panelon();
  void soundmainmenu();
  void CloseSpinner();
  void showStaticAd();
  // The opener on the main screen and the result panel's back button.
  void OpenSpinner();
  void closeresult();
  // The result panel at once, without the wait (a spin cut short by closing the panel).
  void show_result_now();

 private:
  platform::Task timer_check();
  platform::Task show_result_later();
  void spin_available();
  bool result_due_ = false;  // a finished spin's result panel is still to show
};

}  // namespace game
