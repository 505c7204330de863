#pragma once
// The twenty courses (assets/levels/levelNN.json) and the ball templates (assets/balls.json).
//
// Every file is checked where it is read: a bad file is refused with an AssetError whose message
// names the file, the field and what was expected, e.g.
//   .../levels/level03.json: shotCount: expected an integer from 1 to 99, found -2
//
// How a course meets the gameplay scene:
// - The course template (LevelData.levelPrefab) is built for the world origin with identity
//   rotation, and every course has its tee at the origin: LevelManager.ballSpawnPos is
//   kBallSpawnPos for all twenty levels. The scenery (LevelData.enviroment) carries its own place.
// - A course brings its own course objects: one out-of-bounds volume with `respwan`, the cup
//   object named "Hole" (a trigger) that also carries `LevelEnd` and its hidden children
//   "gloweffect", "endparticles" and "endcutscene", a `CloseMsg` volume round the cup, and where
//   the file asks for them checkpoints (triggers tagged "position"), a "Destroyer" volume,
//   spinning props (`rotation` on a kinematic body), scrolling textures (`texturesoffset`,
//   `texturesoffset1`), a `TimerScript`, the opening cutscene holder `stop`, a
//   `CameraTransitions` hand-over with two virtual cameras, objects tagged "circle", and a
//   `levelCutscene` with its "cutscene" camera (level indexes 2 and 4 to 7) or its "lvl4cam"
//   intro camera (index 3).
// - The end cutscene, once shown, calls `LevelEnd.endlevelcomplete()` after
//   kEndCutsceneSeconds (a PlayThenCall on "endcutscene", scenes/scene_content.h).
// - The aim surface is an invisible plane at the tee's height (y = 0) under the whole course, on
//   kAimLayer (the ball's `rayLayer` is kAimMask); the course template turns off collisions
//   between it and the default layer, so only the touch ray meets it. Fairways, walls and props
//   are on the default layer.
#include "platform/engine/engine.h"
#include "platform/math/math.h"
#include "platform/physics/layers.h"
#include "scenes/asset_reader.h"
#include "scenes/course.h"
#include "scripts/play/LevelData.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace scenes {

inline constexpr int kLevelCount = 20;
inline constexpr float kBallRadius = 0.2f;
// A hair above the tee so the ball settles on it instead of starting inside it.
inline constexpr platform::Vec3 kBallSpawnPos{0.0f, kBallRadius + 0.005f, 0.0f};
inline constexpr int kAimLayer = platform::Layers::kGround;
inline constexpr platform::LayerMask kAimMask = platform::Layers::bit(kAimLayer);
inline constexpr double kEndCutsceneSeconds = 1.5;

// The folder of the data files: $MINIGOLF_ASSETS_DIR when set, else the one compiled in.
std::filesystem::path assets_dir();

// One shot: heading in degrees (0 = +z, clockwise seen from above), power 0..1 of MaxForce.
struct Shot {
  float heading = 0;
  float power = 0;
};

// One level file, read and checked.
struct LevelFile {
  std::filesystem::path path;
  std::string name;  // shown nowhere; for logs and the solver
  int shotCount = 0;
  int levelreward = 0;
  Course course;
  Scenery scenery;
  std::vector<Shot> solution;  // the recorded way round, within shotCount shots
};

// The path of level index i (0..19): assets/levels/level01.json for index 0.
std::filesystem::path level_path(const std::filesystem::path& assets, int index);
// Throws AssetError.
LevelFile read_level_file(const std::filesystem::path& path);
LevelFile parse_level(const nlohmann::json& doc, const std::filesystem::path& path);
std::vector<LevelFile> read_level_files(const std::filesystem::path& assets = assets_dir());

// A shot as a level file keeps it: heading to a tenth of a degree in 0..360, power to a thousandth.
// The solver tries only such shots, so a recorded solution replays exactly as it was found.
Shot recorded(Shot shot);
// The text of a level file with its "solution" replaced; throws AssetError when the text is no
// level file with a solution array.
std::string with_solution(const std::string& file_text, const std::vector<Shot>& shots, const std::string& file_name);

// What a course template holds: everything, or only the shapes, triggers and bodies (to roll a
// ball on a course without the gameplay scene's managers), or what a player sees of it, turning
// and scrolling as in play, without the level's sequences (cup, near miss, timer, cutscenes).
enum class CourseParts { all, physics, look };

// The templates of one course and of its scenery.
platform::Template course_template(const LevelFile& level, CourseParts parts = CourseParts::all);
platform::Template scenery_template(const LevelFile& level);

// The records for LevelManager.levelDatas, index = level index. Throws AssetError.
std::vector<game::LevelData> load_levels(const std::filesystem::path& assets = assets_dir());

// One ball of assets/balls.json, read and checked.
struct BallFile {
  std::string name;
  platform::Vec4 color{1};
  float mass = 1;
  float MaxForce = 0;
  float forceModifier = 0.5f;
  float linear_damping = 0;
  float angular_damping = 0;
  float friction = 0.5f;
  float rolling_friction = 0;
  float restitution = 0;
  std::string pattern;  // "", "stripes" or "checker", over the ball's colour
  platform::Vec4 trail{1};  // the trail's colour; the ball's own when the file names none
};

std::vector<BallFile> read_ball_file(const std::filesystem::path& path);
std::vector<BallFile> parse_balls(const nlohmann::json& doc, const std::filesystem::path& path);
// A ball template: Rigidbody, SphereCollider (continuous collision on), BallControl with its aim
// lines, area marker, trail and canvas, tagged "Player".
platform::Template ball_template(const BallFile& ball);
// The ball's look alone (mesh and material, no body): the shop's pedestal and previews.
platform::Template ball_model_template(const BallFile& ball);
// The templates for LevelManager.Players, in file order. Throws AssetError.
std::vector<platform::Template> load_balls(const std::filesystem::path& assets = assets_dir());

}  // namespace scenes
