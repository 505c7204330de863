#pragma once
#include "platform/engine/component.h"
#include "platform/engine/task.h"

namespace game {

// The splash: asks once for acceptance of the privacy notice, then shows its loading screen for a
// while (a chance for the app-open advertisement) and loads "main menu" in the background.
class Splash : public platform::Component {
 public:
  static constexpr double kWaitSeconds = 4;  // real time

  platform::Ref<platform::Object> priacypanel;
  platform::Ref<platform::Object> loadingpanel;

  Splash();
  void start() override;

  void Accept_btn_click();
  void Showopenad();

 private:
  platform::Task splash_wait();
  void load_main_menu();

  // Set once the way to the main menu has begun: a second accept must not start it again.
  bool leaving_ = false;
};

}  // namespace game
