#pragma once
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/math/math.h"
#include "scripts/play/LevelData.h"

#include <cstdint>
#include <vector>

namespace game {

// Places the course and the ball, counts the shots and decides the level's result.
class LevelManager : public platform::Component {
 public:
  static inline platform::Ref<LevelManager> instance;

  platform::Vec3 ballSpawnPos{0};
  std::vector<LevelData> levelDatas;           // index = level index (20 records)
  std::vector<platform::Template> Players;     // ball templates, by BallSelection::currentCar
  std::int32_t shotCount = 0;                  // shots left in the running level
  platform::Ref<platform::Object> nextbutton;  // complete panel
  platform::Ref<platform::Object> homebutton;  // complete panel
  platform::Ref<platform::Object> gameui;      // in-play controls, hidden when the ball is holed
  platform::Ref<platform::Object> level3Anim;  // prop the level cutscenes switch on

  LevelManager();
  void awake() override;

  void SpawnLevel(int levelIndex);
  void ShotTaken();
  void LevelFailed();
  void LevelComplete();
  // The record at currentLevelIndex; only valid while the index is below levelDatas.size().
  const LevelData& GetCurrentLevel() const;
  void spawn();
  void delayAd();

 private:
  // Instances the chosen ball; null (with an error logged) when its template is unusable.
  platform::Object* create_ball();
};

}  // namespace game
