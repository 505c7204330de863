#pragma once
// The gameplay scene (build index 4, "gameplay"): camera rig, input, level flow, HUD, result
// panels, level list with its level selection (locks, unlock offer, loading panel), loading
// overlays, hint and step tutorial, sound.
//
// How it meets the course content (scenes/levels.h):
// - LevelManager.levelDatas and Players are the records and ball templates of load_levels() and
//   load_balls(); ballSpawnPos is kBallSpawnPos.
// - The step tutorial (`tutorial` under its root "tut", steps, skip button) comes with level
//   index 0: this scene adds it to that course template, under the HUD canvas. Courses do not
//   bring it themselves.
// - Everything else a course brings itself (respwan, LevelEnd, levelCutscene for indexes 2 to 7,
//   CameraTransitions...). The scene provides LevelManager.level3Anim, the praise messages of
//   soundManager1 and the UIManager objects the course objects write to.
#include "platform/engine/engine.h"
#include "platform/math/math.h"
#include "scripts/play/LevelData.h"

#include <memory>
#include <vector>

namespace game {

inline constexpr int kGameplaySceneIndex = 4;
inline constexpr const char* kGameplaySceneName = "gameplay";

struct GameplayContent {
  std::vector<LevelData> levelDatas;
  std::vector<platform::Template> Players;
  platform::Vec3 ballSpawnPos{0};
};

// The shipped levels and balls, read from the assets once per process (throws on a bad file).
std::shared_ptr<const GameplayContent> shipped_gameplay_content();

void build_gameplay_scene(platform::Engine& engine, const GameplayContent& content);
// With the shipped content.
void build_gameplay_scene(platform::Engine& engine);

}  // namespace game
