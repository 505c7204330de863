#pragma once

namespace game {

// The ball chosen in the shop: an index into LevelManager::Players. The shop itself comes later;
// the level flow only needs the class-wide choice, 0 at every launch.
class BallSelection {
 public:
  static inline int currentCar = 0;
};

}  // namespace game
