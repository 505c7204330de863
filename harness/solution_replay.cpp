#include "harness/solution_replay.h"

#include "platform/device/data_file.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/ui_input.h"
#include "scenes/gameplay_scene.h"
#include "harness/recorder.h"
#include "harness/replay.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/GameManager.h"
#include "scripts/play/stop.h"
#include "scripts/screens/OnSceneLoading.h"
#include "scripts/screens/UIManager.h"
#include "scripts/screens/levelCutscene.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace harness {

using scenes::parse_level;
using scenes::parse_json_text;

using harness::Session;
using harness::Step;

namespace {

constexpr double kStartTimeout = 30;   // seconds of play until a level can be aimed
constexpr int kSteadyFrames = 3;       // the view must hold still this long before the first press
constexpr double kHoleSequenceWait = scenes::kEndCutsceneSeconds + 2;

bool shown(const platform::Ref<platform::Object>& o) { return o && o->active_in_hierarchy(); }

std::optional<game::GameStatus> status_of() {
  if (!game::GameManager::singleton) return std::nullopt;
  return game::GameManager::singleton->gameStatus;
}

// The intro camera of level index 3 goes at the first press: one away from the ball turns the
// camera rig by nothing and dismisses it without spending a shot.
Step press_away_from_ball(Session& s) {
  platform::Engine& e = s.engine();
  const platform::Camera* cam = platform::Camera::main(e);
  game::BallControl* ball = s.ball();
  if (!cam || !ball) return Step::fail("no camera or no ball to press beside");
  const platform::Vec2 size = platform::screen_size(e);
  const platform::Vec3 b = cam->world_to_screen_point(ball->transform().position());
  for (float fy : {0.55f, 0.7f, 0.4f})
    for (float fx : {0.2f, 0.8f, 0.35f, 0.65f}) {
      const platform::Vec2 p{size.x * fx, size.y * fy};
      if (glm::length(p - platform::Vec2(b.x, b.y)) < size.y * 0.25f) continue;
      if (platform::ui_hit_selectable(e, p)) continue;
      if (Step st = s.press(p); !st) return st;
      return s.release();
    }
  return Step::fail("no free spot on the screen away from the ball");
}

bool any_shown(const std::vector<platform::Ref<game::OnSceneLoading>>& covers) {
  for (const auto& c : covers)
    if (c && c->object().active_in_hierarchy()) return true;
  return false;
}

bool view_settled(const platform::Engine& e) {
  const auto* brain = e.system<platform::CameraBrain>();
  return !brain || (!brain->live() && !brain->is_blending());
}

}  // namespace

Step start_level(Session& s, int index) {
  if (Step st = s.load_scene(game::kGameplaySceneIndex); !st) return st;
  if (Step st = s.click(fmt::format("UIManager.levels({})", index)); !st) return st;
  std::vector<platform::Ref<game::OnSceneLoading>> covers;
  for (auto* c : s.engine().find_objects_of_type<game::OnSceneLoading>(true)) covers.emplace_back(c);
  const platform::Ref<platform::Object> skip = index == 0 ? s.find("tutorial.skipbutton") : nullptr;
  int steady = 0;
  const harness::Session::Deadline until = s.deadline(kStartTimeout);
  while (!s.passed(until)) {
    platform::Engine& e = s.engine();
    game::UIManager* ui = game::UIManager::instance.get();
    if (!ui) return Step::fail("the gameplay scene has no UIManager");
    const bool covered = any_shown(covers);
    if (shown(skip)) {
      if (Step st = s.click("tutorial.skip"); !st) return st;
      continue;
    }
    if (game::stop::instance && shown(game::stop::instance->cutscene) && !covered) {
      if (Step st = s.click("UIManager.ok"); !st) return st;
      continue;
    }
    if (index == 3 && game::levelCutscene::instance && shown(game::levelCutscene::instance->lvl4cam) && !covered) {
      if (Step st = press_away_from_ball(s); !st) return st;
      continue;
    }
    const bool ready =
        status_of() == game::GameStatus::Playing && shown(ui->gameMenu) && !covered && view_settled(e) && s.ball_at_rest();
    steady = ready ? steady + 1 : 0;
    if (steady >= kSteadyFrames) return Step::done();
    s.runtime().step();
  }
  return Step::fail(fmt::format("level index {} could not be aimed within {} s of starting it", index, kStartTimeout));
}

Replay play_shots(Session& s, const std::vector<scenes::Shot>& shots) {
  Replay r;
  for (const scenes::Shot& shot : shots) {
    if (status_of() != game::GameStatus::Playing) break;
    if (Step st = s.wait_rest(); !st) {
      r.error = st.error;
      break;
    }
    if (status_of() != game::GameStatus::Playing) break;
    if (Step st = s.shoot(shot.heading, shot.power); !st) {
      r.error = fmt::format("shot {} (heading {}, power {}): {}", r.shots + 1, shot.heading, shot.power, st.error);
      break;
    }
    ++r.shots;
    if (Step st = s.wait_rest(); !st) {
      r.error = fmt::format("shot {}: {}", r.shots, st.error);
      break;
    }
  }
  const game::BallControl* holed = s.ball();
  if (r.error.empty() && holed && holed->iscomplete) {
    const harness::Session::Deadline until = s.deadline(kHoleSequenceWait);
    while (status_of() == game::GameStatus::Playing && !s.passed(until)) s.runtime().step();
  }
  r.status = status_of();
  if (game::BallControl* ball = s.ball()) {
    r.ball = ball->transform().position();
    r.holed = ball->iscomplete;
  }
  return r;
}

namespace {

Replay start_and_play(Session& s, int index, const std::vector<scenes::Shot>& shots) {
  if (Step st = start_level(s, index); !st) {
    Replay r;
    r.error = st.error;
    r.status = status_of();
    return r;
  }
  return play_shots(s, shots);
}

}  // namespace

Replay replay_level(int index, const std::vector<scenes::Shot>& shots) {
  Session s;
  s.set_pref_int("Levels_golf", scenes::kLevelCount);
  return start_and_play(s, index, shots);
}

std::filesystem::path solution_recording_path(const std::filesystem::path& assets, int index) {
  return assets / "solutions" / fmt::format("level{:02}.jsonl", index + 1);
}

RecordedLevel record_level(int index, const std::vector<scenes::Shot>& shots) {
  Session s;
  s.set_pref_int("Levels_golf", scenes::kLevelCount);  // part of the saved state the recording starts from
  harness::Recorder recorder(s);
  RecordedLevel out;
  out.replay = start_and_play(s, index, shots);
  out.recording = recorder.finish();
  return out;
}

std::string level_content_hash(const std::string& level_file_text) {
  std::string why;
  const auto doc = platform::parse_json_within(level_file_text, &why);
  if (!doc) throw scenes::AssetError("a level file that is not JSON has no content hash (" + why + ")");
  return harness::hash_text(harness::text_hash(doc->dump()));
}

RecordedLevel record_solution(const std::filesystem::path& assets, int index) {
  const std::filesystem::path path = scenes::level_path(assets, index);
  const std::string text = scenes::read_text_file(path);
  const scenes::LevelFile level = parse_level(parse_json_text(text, path.string()), path);
  RecordedLevel out = record_level(index, level.solution);
  out.recording.start.notes = {{"level", index + 1}, {"level_file", level_content_hash(text)}};
  return out;
}

RecordingCheck check_recording(int index, const std::string& level_file_text, const harness::Recording& r) {
  const auto fail = [](RecordingVerdict v, std::string why) { return RecordingCheck{v, std::move(why)}; };
  const nlohmann::json& notes = r.start.notes;
  if (!notes.is_object() || notes.value("level", 0) != index + 1)
    return fail(RecordingVerdict::other_level, fmt::format("it is not noted as the recording of level {}", index + 1));
  const std::string noted = notes.value("level_file", std::string());
  if (const std::string now = level_content_hash(level_file_text); noted != now)
    return fail(RecordingVerdict::stale,
                fmt::format("the level file changed since it was recorded (content {}, recorded on {})", now, noted));
  // Completing a level moves the play on to the next one.
  if (r.outcome.status != game::status_name(game::GameStatus::Complete) || r.outcome.level != index + 1)
    return fail(RecordingVerdict::not_complete,
                fmt::format("it does not end with the level complete: {}", harness::describe(r.outcome)));
  const harness::ReplayResult replayed = harness::replay(r);
  if (replayed.matches(r)) return {};
  std::string why;
  if (!replayed.problems.empty()) why = replayed.problems.front();
  else if (replayed.ball_differs_at)
    why = fmt::format("from frame {} the ball goes elsewhere: {}", *replayed.ball_differs_at, replayed.ball_difference);
  else if (!replayed.outcome_matches(r))
    why = fmt::format("it ends with {} where the recording has {}", harness::describe(replayed.outcome),
                      harness::describe(r.outcome));
  else
    why = fmt::format("trajectory hash {} where the recording has {}", harness::hash_text(replayed.hash),
                      harness::hash_text(r.hash));
  return fail(RecordingVerdict::does_not_replay, "it does not replay as recorded: " + why);
}

RecordingCheck check_solution_recording(const std::filesystem::path& assets, int index) {
  const std::filesystem::path file = solution_recording_path(assets, index);
  if (!std::filesystem::exists(file))
    return {RecordingVerdict::missing, fmt::format("{} is missing", file.string())};
  std::string why;
  const auto recording = harness::load_recording(file, &why);
  if (!recording) return {RecordingVerdict::refused, why};
  return check_recording(index, scenes::read_text_file(scenes::level_path(assets, index)), *recording);
}

}  // namespace harness
