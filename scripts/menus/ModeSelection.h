#pragma once
#include "platform/engine/component.h"

#include <vector>

namespace game {

// The mode panel: a mode tap covers the screen with the main menu's loading screen and hands
// over to the ground panel six seconds later.
class ModeSelection : public platform::Component {
 public:
  static constexpr double kBigBannerSeconds = 1;
  static constexpr double kDelayModeSeconds = 5;
  static constexpr double kHandOverSeconds = 1;  // after delayMode

  platform::Ref<platform::Object> groundpanel;
  std::vector<platform::Ref<platform::Object>> Outline;  // highlight frame per mode number
  platform::Ref<platform::Object> bigbanner;

  ModeSelection();
  void on_enable() override;
  void on_disable() override;
  void start() override;

  void ModeSeleect(int mode);
  void delayMode();
  void offoutline();
  void delaybigbanner();

 private:
  platform::Task hand_over();
};

}  // namespace game
