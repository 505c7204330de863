#pragma once
#include "platform/engine/component.h"

namespace game {

// The ground panel: a ground tap stores the choice and loads the gameplay scene.
class GroundSelection : public platform::Component {
 public:
  static constexpr double kBigBannerSeconds = 1;
  static constexpr int kGameplaySceneIndex = 4;

  platform::Ref<platform::Object> bigbanner;

  GroundSelection();
  void on_enable() override;
  void on_disable() override;
  void start() override;

  void GroundSeleect(int g);
  void delay();
};

}  // namespace game
