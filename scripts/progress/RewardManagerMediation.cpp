/*
 * Holds a reward id from the request for a rewarded video until its completion is reported, then
 * grants it.
 */
#include "scripts/progress/RewardManagerMediation.h"

#include "scripts/ads/AdsManager.h"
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
  // Stored before the ad is requested, so the id is in place even if the report arrives during
  // that call.
  currentRewardId = rewardId;
  // Without an ad manager the id waits for a report that never comes.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowRewardedAds();
}

void RewardManagerMediation::GrantReward() {
  apply_reward_grant(engine(), currentRewardId, RewardChannel::mediation, {rewardpanel, doubelreward});
  // A repeated report then carries kNoReward instead of the same reward.
  currentRewardId = kNoReward;
}

}  // namespace game
