#pragma once
// The one table of reward ids that both reward routers apply when a rewarded video pays out.
#include "platform/engine/component.h"

namespace game {

// Which router applies the table: id 16 pays only through the mediated channel.
enum class RewardChannel { mediation, secondary };

// The panels the router itself hides; either may be absent in a scene.
struct RewardPanels {
  platform::Ref<platform::Object> rewardpanel;
  platform::Ref<platform::Object> doubelreward;
};

// Grants reward `id`. Owners living in another scene are skipped; the fixed coin amounts are
// still paid.
void apply_reward_grant(platform::Engine& engine, int id, RewardChannel channel, const RewardPanels& panels);

}  // namespace game
