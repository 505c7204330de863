#pragma once
#include "platform/engine/component.h"

namespace game {

// The reward router of the mediated rewarded video: a button names the reward, the ad manager
// reports when it was earned.
class RewardManagerMediation : public platform::Component {
 public:
  static inline platform::Ref<RewardManagerMediation> Instance;
  static constexpr int kNoReward = -1;

  platform::Ref<platform::Object> rewardpanel;   // hidden by reward id 4
  platform::Ref<platform::Object> doubelreward;  // hidden by reward id 5

  RewardManagerMediation();
  void awake() override;

  void ShowRewardedAd(int rewardId);
  // The ad manager's report that the video was watched to the end.
  void GrantReward();

  int current_reward_id() const { return currentRewardId; }

 private:
  int currentRewardId = kNoReward;
};

}  // namespace game
