#include "harness/demo.h"

#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/virtual_camera.h"
#include "platform/store/store.h"
#include "platform/ui/ui_input.h"
#include "scenes/gameplay_scene.h"
#include "harness/menu_walk.h"
#include "harness/recorder.h"
#include "scripts/menus/LevelSelection.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/LevelManager.h"
#include "scripts/screens/OnSceneLoading.h"
#include "scripts/screens/UIManager.h"
#include "scripts/screens/levelCutscene.h"

#include <fmt/format.h>

#include <chrono>

namespace harness {

namespace {

// Seconds of game time a player is given to see a level come up, and a ball to finish its roll.
constexpr double kReadyTimeout = 60;
constexpr double kResultTimeout = 15;
// The view must hold still this long before a press.
constexpr int kSteadyFrames = 3;

bool shown(const platform::Ref<platform::Object>& o) { return o && o->active_in_hierarchy(); }

template <class T>
bool shown(const platform::Ref<T>& c) {
  return c && c->object().active_in_hierarchy();
}

// Buttons a player taps to get past what stands between a level's start and the first shot.
constexpr const char* kDismiss[] = {"tutorial.skip", "UIManager.ok"};

bool covered(const game::UIManager& ui) {
  const game::LevelSelection* list = game::LevelSelection::instance.get();
  return shown(ui.loadingPanel) || shown(ui.loadingPanelWithoutBigBanner) || shown(ui.loadingwithbanner) ||
         (list && shown(list->loadingpanel));
}

// The intro shot of the fourth level holds the view until the first touch anywhere.
bool intro_camera_up() {
  const game::levelCutscene* lc = game::levelCutscene::instance.get();
  const game::UIManager* ui = game::UIManager::instance.get();
  return lc && shown(lc->lvl4cam) && ui && !covered(*ui);
}

// A touch on open ground, far from the ball so it is no shot and clear of every control.
Step touch_away_from_ball(Session& s) {
  platform::Engine& e = s.engine();
  const platform::Camera* cam = platform::Camera::main(e);
  const game::BallControl* ball = s.ball();
  if (!cam || !ball) return Step::fail("no camera or no ball to touch beside");
  const platform::Vec2 size = platform::screen_size(e);
  const platform::Vec3 b = cam->world_to_screen_point(ball->transform().position());
  for (float fy : {0.55f, 0.7f, 0.4f})
    for (float fx : {0.2f, 0.8f, 0.35f, 0.65f}) {
      const platform::Vec2 p{size.x * fx, size.y * fy};
      if (glm::length(p - platform::Vec2(b.x, b.y)) < size.y * 0.25f || platform::ui_hit_selectable(e, p)) continue;
      if (Step st = s.press(p); !st) return st;
      return s.release();
    }
  return Step::fail("no free spot on the screen away from the ball");
}

}  // namespace

bool ready_to_shoot(Session& s) {
  if (s.status() != game::GameStatus::Playing || !s.ball_at_rest()) return false;
  const game::UIManager* ui = game::UIManager::instance.get();
  if (!ui || !shown(ui->input) || !shown(ui->gameMenu)) return false;
  if (covered(*ui)) return false;
  if (const auto* brain = s.engine().system<platform::CameraBrain>(); brain && (brain->live() || brain->is_blending()))
    return false;
  return true;
}

Step wait_ready_to_shoot(Session& s) {
  const Session::Deadline give_up = s.deadline(kReadyTimeout);
  int steady = 0;
  while (steady < kSteadyFrames) {
    if (s.passed(give_up))
      return Step::fail(fmt::format("the level did not become playable within {} s", kReadyTimeout));
    bool acted = false;
    for (const char* binding : kDismiss)
      if (s.can_tap(binding)) {
        if (Step t = s.tap(binding); !t) return t;
        acted = true;
      }
    if (!acted && intro_camera_up()) {
      if (Step t = touch_away_from_ball(s); !t) return t;
      acted = true;
    }
    if (acted) {
      steady = 0;
      continue;
    }
    steady = ready_to_shoot(s) ? steady + 1 : 0;
    if (steady < kSteadyFrames) s.runtime().step();
  }
  return Step::done();
}

namespace {

int shots_left() {
  const game::LevelManager* lm = game::LevelManager::instance.get();
  return lm ? lm->shotCount : 0;
}

std::int32_t coins(const Session& s) { return s.store().get_int("coins", 0); }

Step wait_spawned(Session& s, int index) {
  return s.wait_until([&] { return s.level() == index && s.status() == game::GameStatus::Playing; }, kReadyTimeout,
                      fmt::format("level {} starting", index + 1));
}

}  // namespace

bool DemoResult::all_completed() const {
  if (levels.empty()) return false;
  for (const auto& l : levels)
    if (!l.completed) return false;
  return true;
}

namespace {

// Launches and walks to the main menu; false (with a line) when that cannot be done.
bool reach_main_menu(Session& s, const std::function<void(const std::string&)>& line) {
  if (Step st = s.launch(); !st) {
    line(fmt::format("demo: cannot launch: {}", st.error));
    return false;
  }
  if (Step st = walk_to_main_menu(s); !st) {
    line(fmt::format("demo: cannot reach the main menu: {}", st.error));
    return false;
  }
  return true;
}

}  // namespace

bool play_demo_level(Session& s, const std::vector<scenes::LevelFile>& files, int i, DemoResult& result,
                     const std::function<void(const std::string&)>& line) {
  const scenes::LevelFile& file = files[static_cast<std::size_t>(i)];
  DemoLevel level;
  level.index = i;
  level.shots_allowed = file.shotCount;
  auto give_up = [&](const std::string& why) {
    level.result = why;
    level.coins = coins(s);
    line(fmt::format("level {}: {}", i + 1, why));
    result.levels.push_back(level);
    return false;
  };
  if (file.solution.empty()) return give_up("no recorded solution to play");
  // The recorded shots were found starting each level from the list, whose loading cover keeps
  // the level covered for its loading time: every level starts there, so moving props stand
  // where they stood when the shots were found.
  if (Step st = walk_to_level_list(s); !st) return give_up(fmt::format("cannot reach the level list: {}", st.error));
  if (Step st = s.tap(fmt::format("UIManager.levels({})", i)); !st) return give_up(st.error);
  // picking from the list spawns in the scene as it is: no load to wait for
  if (Step st = wait_spawned(s, i); !st) return give_up(st.error);

  int shot_number = 0;
  std::string trouble;
  for (const scenes::Shot& shot : file.solution) {
    if (!trouble.empty() || s.status() != game::GameStatus::Playing) break;
    if (Step st = wait_ready_to_shoot(s); !st) {
      trouble = st.error;
      break;
    }
    ++shot_number;
    ++result.shots;
    if (Step st = s.shoot(shot.heading, shot.power); !st) {
      trouble = fmt::format("shot {} could not be made: {}", shot_number, st.error);
      break;
    }
    if (Step st = s.wait_rest(); !st) {
      trouble = fmt::format("shot {}: {}", shot_number, st.error);
      break;
    }
    const game::BallControl* ball = s.ball();
    const bool holed = ball && ball->iscomplete;
    line(fmt::format("level {} shot {}: heading {:.1f} power {:.2f} -> {}, {} left", i + 1, shot_number, shot.heading,
                     shot.power, holed ? "in the hole" : "rests", shots_left()));
    if (holed) break;
  }
  if (trouble.empty())
    if (Step st = s.wait_until([&] { return s.status() != game::GameStatus::Playing; }, kResultTimeout, "a result");
        !st)
      trouble = "the recorded shots did not finish the level";
  level.shots_used = level.shots_allowed - shots_left();
  level.coins = coins(s);
  if (!trouble.empty()) return give_up(trouble);
  const auto status = s.status();
  level.completed = status == game::GameStatus::Complete;
  level.result = status ? game::status_name(*status) : "no GameManager";
  line(fmt::format("level {}: {} in {} of {} shots, coins {}", i + 1, level.result, level.shots_used,
                   level.shots_allowed, level.coins));
  result.levels.push_back(level);

  // back to the main menu from the result panel, after the last level too
  if (Step st = tap_when_shown(s, "UIManager.MainMenuClick", kResultTimeout); !st) {
    line(fmt::format("demo: cannot leave level {}: {}", i + 1, st.error));
    return false;
  }
  if (Step st = walk_to_main_menu(s); !st) {
    line(fmt::format("demo: cannot reach the main menu after level {}: {}", i + 1, st.error));
    return false;
  }
  return true;
}

static void print_demo_summary(const Session& s, const DemoResult& result, std::size_t level_count,
                               const std::function<void(const std::string&)>& line) {
  int done = 0;
  for (const auto& l : result.levels) done += l.completed ? 1 : 0;
  line(fmt::format("demo: {} of {} levels completed, {} shots, {} coins, {:.1f} s of game time", done, level_count,
                   result.shots, coins(s), result.game_seconds));
}

DemoResult play_demo(Session& s, const std::vector<scenes::LevelFile>& files, const std::function<void(const std::string&)>& line) {
  DemoResult result;
  const double t0 = s.engine().time().time();
  if (reach_main_menu(s, line))
    for (int i = 0; i < static_cast<int>(files.size()); ++i)
      if (!play_demo_level(s, files, i, result, line)) break;
  result.game_seconds = s.engine().time().time() - t0;
  print_demo_summary(s, result, files.size(), line);
  return result;
}

std::string demo_recording_name(int index) { return fmt::format("level-{:02}.jsonl", index + 1); }

DemoResult play_demo_recorded(const SessionOptions& options, const std::vector<scenes::LevelFile>& files,
                              const std::filesystem::path& dir, const std::function<void(const std::string&)>& line) {
  DemoResult result;
  SessionOptions each = options;
  // One saved state goes on from level to level; without a folder of the caller's, a temporary one.
  std::filesystem::path temporary;
  if (each.data_dir.empty()) {
    temporary = std::filesystem::temp_directory_path() /
                fmt::format("minigolf-demo-{}", std::chrono::steady_clock::now().time_since_epoch().count());
    each.data_dir = temporary;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::int32_t last_coins = 0;
  for (int i = 0; i < static_cast<int>(files.size()); ++i) {
    Session s(each);
    Recorder recorder(s);
    const double t0 = s.engine().time().time();
    const bool go_on = reach_main_menu(s, line) && play_demo_level(s, files, i, result, line);
    result.game_seconds += s.engine().time().time() - t0;
    last_coins = coins(s);
    const std::filesystem::path file = dir / demo_recording_name(i);
    if (std::string why; !save_recording(file, recorder.finish(), &why)) {
      line(fmt::format("demo: {}", why));
      break;
    }
    line(fmt::format("level {}: recorded in {}", i + 1, file.string()));
    if (!go_on) break;
  }
  if (!temporary.empty()) std::filesystem::remove_all(temporary, ec);
  int done = 0;
  for (const auto& l : result.levels) done += l.completed ? 1 : 0;
  line(fmt::format("demo: {} of {} levels completed, {} shots, {} coins, {:.1f} s of game time", done, files.size(),
                   result.shots, last_coins, result.game_seconds));
  return result;
}

}  // namespace harness
