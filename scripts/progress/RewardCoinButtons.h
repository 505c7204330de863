#pragma once
#include "platform/engine/component.h"

#include <vector>

namespace platform {
class Button;
class Canvas;
class Image;
class Slider;
class Text;
}  // namespace platform

namespace game {

// The reward-coin panel: one reward button per step, the one at the step reached
// ("RewardUnlocked") usable and shining, with markers, a bar and a counter for the steps.
class RewardCoinButtons : public platform::Component {
 public:
  static inline platform::Ref<RewardCoinButtons> instance;

  std::vector<platform::Ref<platform::Button>> RewardCoinsButtons;
  std::vector<platform::Ref<platform::Image>> NumButtons;  // step markers
  platform::Ref<platform::Slider> ProgressBar;
  platform::Ref<platform::Text> RewardCounterText;
  platform::Ref<platform::Canvas> mycanvas;
  std::vector<platform::Ref<platform::Object>> buttons;  // each with a shine effect

  RewardCoinButtons();
  void awake() override;
  void on_enable() override;
  void on_disable() override;

  void CheckForRewardCoinsStatus();
};

}  // namespace game
