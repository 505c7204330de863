#pragma once
#include "platform/engine/component.h"

#include <cstdint>
#include <vector>

namespace game {

// The level-selection panel of the in-game level list: locked and unlocked faces of the 20 level
// buttons, the glow on the highest unlocked one, the unlock offer and the loading panel.
class LevelSelection : public platform::Component {
 public:
  static inline platform::Ref<LevelSelection> instance;
  static constexpr int kUnlockPrice = 300;       // coins
  static constexpr double kNotEnoughSeconds = 1;  // "offtext"

  // By level number: position 0 is no level and is never touched.
  std::vector<platform::Ref<platform::Object>> glowImage;
  std::vector<platform::Ref<platform::Object>> unlocked_level;
  std::vector<platform::Ref<platform::Object>> locked_level;
  platform::Ref<platform::Object> loadingpanel;
  platform::Ref<platform::Object> AlertPanel;  // the unlock offer
  // Entry k unlocks level k + 2 through a rewarded video.
  std::vector<platform::Ref<platform::Object>> videorewardedbtn;
  std::int32_t temp = 0;  // unlocked levels, as last read
  static inline std::int32_t totel_level = 21;
  static inline std::int32_t level_no = 0;
  platform::Ref<platform::Object> enoughtext;

  LevelSelection();
  void start() override;

  void active_level();
  void LevelsUnlock();
  void LevelsUnlockwithcoins();
  void showAlertPanel();
  void offtext();
  void Select_level(int index);
  void buttonsound();

 private:
  // Past the last level there is nothing to unlock.
  bool all_unlocked() const;
  void after_unlock();
  void show_video_unlock();
};

}  // namespace game
