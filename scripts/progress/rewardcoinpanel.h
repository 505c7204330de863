#pragma once
#include "platform/engine/component.h"

namespace game {

// Marks the reward-coin panel; it does nothing itself.
class rewardcoinpanel : public platform::Component {};

}  // namespace game
