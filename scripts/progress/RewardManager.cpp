/*
 * Hands the current _ID and the two panels to apply_reward_grant when OnEndRewardedAds is called;
 * other components reach it through Instance, set in awake.
 */
#include "scripts/progress/RewardManager.h"

#include "scripts/progress/reward_grants.h"

namespace game {

RewardManager::RewardManager() {
  publish("OnEndRewardedAds", &RewardManager::OnEndRewardedAds);
  publish_field("rewardpanel", &rewardpanel);
  publish_field("doubelreward", &doubelreward);
}

void RewardManager::awake() { Instance = this; }

void RewardManager::OnEndRewardedAds() {
  apply_reward_grant(engine(), _ID, RewardChannel::secondary, {rewardpanel, doubelreward});
}

}  // namespace game
