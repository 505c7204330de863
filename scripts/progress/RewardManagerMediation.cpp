#include "scripts/progress/RewardManagerMediation.h"

#include "platform/device/log.h"
#include "scripts/progress/reward_grants.h"

namespace game {

RewardManagerMediation::RewardManagerMediation() {
  publish("ShowRewardedAd", &RewardManagerMediation::ShowRewardedAd);
  publish("GrantReward", &RewardManagerMediation::GrantReward);
  publish_field("rewardpanel", &rewardpanel);
  publish_field("doubelreward", &doubelreward);
}

void RewardManagerMediation::awake() { Instance = this; }

void RewardManagerMediation::ShowRewardedAd(int rewardId) {
  currentRewardId = rewardId;
  // The ad manager arrives with the advertising; until then the id waits for a report.
  platform::log::info("RewardManagerMediation: reward {} waits, no ad manager to show the video", rewardId);
}

void RewardManagerMediation::GrantReward() {
  apply_reward_grant(engine(), currentRewardId, RewardChannel::mediation, {rewardpanel, doubelreward});
  currentRewardId = kNoReward;
}

}  // namespace game
