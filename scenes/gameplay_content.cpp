/*
 * Loads the levels, balls and spawn point on first use and shares them behind a mutex.
 */
#include "scenes/gameplay_scene.h"
#include "scenes/levels.h"

#include <mutex>

namespace game {

std::shared_ptr<const GameplayContent> shipped_gameplay_content() {
  static std::mutex mutex;
  static std::shared_ptr<const GameplayContent> cached;
  std::lock_guard lock(mutex);
  if (!cached) {
    auto c = std::make_shared<GameplayContent>();
    c->levelDatas = scenes::load_levels();
    c->Players = scenes::load_balls();
    c->ballSpawnPos = scenes::kBallSpawnPos;
    // Assigned last, so a load that throws leaves the cache empty for a retry.
    cached = std::move(c);
  }
  return cached;
}

}  // namespace game
