/*
 * Runs a level from placement to result. SpawnLevel sets up scenery, course, shot count, ball and
 * camera, then sets the status to Playing. From there ShotTaken can lead to LevelFailed, and
 * LevelComplete pays the reward and moves on to the next index. Both results check the shared
 * GameManager status, so the first one reached decides the level.
 */
#include "scripts/play/LevelManager.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "scripts/ads/AdsManager.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/CameraFollow.h"
#include "scripts/play/GameManager.h"
#include "scripts/progress/BallSelection.h"
#include "scripts/screens/UIManager.h"

#include <string>

namespace game {

namespace {
const platform::Quat kIdentity{1, 0, 0, 0};
}

LevelManager::LevelManager() {
  publish("SpawnLevel", &LevelManager::SpawnLevel);
  publish("ShotTaken", &LevelManager::ShotTaken);
  publish("LevelFailed", &LevelManager::LevelFailed);
  publish("LevelComplete", &LevelManager::LevelComplete);
  publish("spawn", &LevelManager::spawn);
  publish("delayAd", &LevelManager::delayAd);
  publish_field("nextbutton", &nextbutton);
  publish_field("homebutton", &homebutton);
  publish_field("gameui", &gameui);
  publish_field("level3Anim", &level3Anim);
}

void LevelManager::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(object());
    return;
  }
  instance = this;
}

// Checks the index and the template slot first, then makes the ball, because MaxForce can only be
// read from the instance's BallControl. A refused instance is destroyed before null is returned.
platform::Object* LevelManager::create_ball() {
  const int car = BallSelection::currentCar;
  if (car < 0 || car >= static_cast<int>(Players.size()) || !Players[static_cast<std::size_t>(car)]) {
    platform::log::error("LevelManager: no ball template for BallSelection.currentCar {} ({} in Players)", car,
                         Players.size());
    return nullptr;
  }
  const platform::Template& t = Players[static_cast<std::size_t>(car)];
  platform::Object& ball = engine().instantiate(t, ballSpawnPos, kIdentity);
  // The power bar divides by MaxForce: a template without a positive one cannot be played.
  auto* control = ball.get_component_in_children<BallControl>(true);
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!control || !(control->MaxForce > 0)) {
    platform::log::error("ball template \"{}\" refused: {}", t.name,
                         control ? fmt::format("MaxForce must be above 0, found {}", control->MaxForce)
                                 : std::string("it has no BallControl"));
    engine().destroy(ball);
    return nullptr;
  }
  return &ball;
}

// levelIndex picks the record, while the label shows GameManager's index plus one, so index 0
// reads "Level : 1". An index outside the records returns before anything is placed.
void LevelManager::SpawnLevel(int levelIndex) {
  platform::log::info("{}", levelIndex);
  if (levelIndex < 0 || levelIndex >= static_cast<int>(levelDatas.size())) {
    platform::log::error("LevelManager.SpawnLevel: no level record {} ({} records)", levelIndex, levelDatas.size());
    return;
  }
  const LevelData& record = levelDatas[static_cast<std::size_t>(levelIndex)];
  if (record.enviroment) engine().instantiate(record.enviroment);
  if (record.levelPrefab) engine().instantiate(record.levelPrefab, platform::Vec3(0), kIdentity);
  shotCount = record.shotCount;
  UIManager& ui = *UIManager::instance;
  ui.shotText->text = std::to_string(shotCount);
  GameManager& gm = *GameManager::singleton;
  ui.levelText->text = "Level : " + std::to_string(gm.currentLevelIndex + 1);
  platform::log::info("{}", BallSelection::currentCar);
  platform::Object* ball = create_ball();
  // Without a ball the status is not set to Playing, so InputManager does not act on the pointer.
  if (!ball) return;
  // SetTarget measures its offset from the ball's current position, so the ball must already stand
  // at its spawn point.
  CameraFollow::instance->SetTarget(ball);
  gm.gameStatus = GameStatus::Playing;
  ui.SetCameraInStart(levelIndex);
}

// Counts one shot down and fails the level when the last is used: from 1 the count goes to 0 and
// LevelFailed runs, unless iscomplete says that this shot finished the course. A count already at
// 0 is left alone, so it can't go negative.
void LevelManager::ShotTaken() {
  if (shotCount <= 0) return;
  --shotCount;
  UIManager::instance->shotText->text = std::to_string(shotCount);
  if (shotCount <= 0 && !BallControl::instance->iscomplete) LevelFailed();
}

void LevelManager::LevelFailed() {
  GameManager& gm = *GameManager::singleton;
  // The status guard keeps a failure from replacing a result already shown; the event and the ad
  // request below run on every call.
  if (gm.gameStatus == GameStatus::Playing) {
    gm.gameStatus = GameStatus::Failed;
    UIManager::instance->GameResult();
  }
  const std::string name = "Level_failed_" + std::to_string(gm.currentLevelIndex);
  platform::Analytics::of(engine()).log_event(name);
  platform::log::info("{}", name);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

void LevelManager::LevelComplete() {
  GameManager& gm = *GameManager::singleton;
  if (gm.gameStatus != GameStatus::Playing) return;
  // The record must be fetched before the index moves on; after the last level the new index has
  // no record and GetCurrentLevel would throw.
  const LevelData& record = GetCurrentLevel();
  UIManager& ui = *UIManager::instance;
  ui.levelcoins->text = "Total Earnings :   " + std::to_string(record.levelreward);
  const std::int32_t reward = record.levelreward;
  // Also tested before the increment: with 20 records, index 19 is the last, and its panel offers
  // home instead of next.
  if (gm.currentLevelIndex == static_cast<int>(levelDatas.size()) - 1) {
    nextbutton->set_active(false);
    homebutton->set_active(true);
  }
  ++gm.currentLevelIndex;
  platform::Store& store = platform::Store::of(engine());
  const std::int32_t unlocked = store.get_int("Levels_golf", 0);
  // Only finishing the newest level raises the stored value. Finishing index 4 makes the index 5,
  // so a stored 5 becomes 6, while a stored 8 stays as it is.
  if (unlocked == gm.currentLevelIndex) store.set_int("Levels_golf", unlocked + 1);
  store.set_int("coins", store.get_int("coins", 0) + reward);
  gm.gameStatus = GameStatus::Complete;
  ui.GameResult();
  // The index has already moved on, so finishing the first level logs "Level_complete_1", whereas
  // failing it logs "Level_failed_0".
  const std::string name = "Level_complete_" + std::to_string(gm.currentLevelIndex);
  platform::Analytics::of(engine()).log_event(name);
  platform::log::info("{}", name);
  // The ad request waits one second, leaving the result panel on screen first.
  invoke(&LevelManager::delayAd, 1.0, "delayAd");
}

const LevelData& LevelManager::GetCurrentLevel() const {
  const int i = GameManager::singleton->currentLevelIndex;
  if (i < 0 || i >= static_cast<int>(levelDatas.size()))
    throw std::out_of_range("LevelManager.GetCurrentLevel: no level record " + std::to_string(i));
  return levelDatas[static_cast<std::size_t>(i)];
}

// Places the second record's course and a ball, but leaves the shot count, the status and the
// camera target untouched.
void LevelManager::spawn() {
  if (levelDatas.size() > 1 && levelDatas[1].levelPrefab)
    engine().instantiate(levelDatas[1].levelPrefab, platform::Vec3(0), kIdentity);
  create_ball();
  platform::log::info("{}", BallSelection::currentCar);
}

void LevelManager::delayAd() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

}  // namespace game
