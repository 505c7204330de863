#pragma once
#include "platform/engine/component.h"
#include "platform/services/ad_network.h"

namespace game {

// On a panel that carries the ad manager's big banner: the banner shows while the panel is
// enabled, and goes when it is disabled.
class BigBannerAdPanel : public platform::Component {
 public:
  static inline platform::Ref<BigBannerAdPanel> instance;

  platform::BannerPosition adPosition = platform::BannerPosition::bottom;

  void start() override;
  void on_enable() override;
  void on_disable() override;
};

}  // namespace game
