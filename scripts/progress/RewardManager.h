#pragma once
#include "platform/engine/component.h"

namespace game {

// The reward router of the secondary ad network: an IdSetter button names the reward, each
// completed video of that network grants it, again and again until another button names one.
class RewardManager : public platform::Component {
 public:
  static inline platform::Ref<RewardManager> Instance;

  int _ID = 0;
  platform::Ref<platform::Object> rewardpanel;   // hidden by reward id 4
  platform::Ref<platform::Object> doubelreward;  // hidden by reward id 5

  RewardManager();
  void awake() override;

  void OnEndRewardedAds();
};

}  // namespace game
