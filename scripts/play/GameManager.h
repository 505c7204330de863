#pragma once
#include "platform/engine/component.h"
#include "scripts/play/GameStatus.h"

#include <cstdint>

namespace game {

// The play state that outlives the gameplay scene: survives scene loads, one per run.
class GameManager : public platform::Component {
 public:
  static inline platform::Ref<GameManager> singleton;

  // Zero-based; after a completion it already names the following level.
  std::int32_t currentLevelIndex = 0;
  GameStatus gameStatus = GameStatus::None;

  GameManager();
  // Takes the singleton and survives loads, or destroys its own object when one already lives.
  void awake() override;
};

}  // namespace game
