#pragma once
#include "platform/engine/engine.h"

#include <cstdint>

namespace game {

// One level's record, as the gameplay scene holds it.
struct LevelData {
  std::int32_t shotCount = 0;
  std::int32_t levelreward = 0;
  platform::Template levelPrefab;  // the course, placed at the origin
  platform::Template enviroment;   // the scenery, placed where its template says
};

}  // namespace game
