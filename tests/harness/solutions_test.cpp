// Every level is played from the in-game level list with its recorded shots, through the pointer
// (press on the ball, drag back, release), and completes within its shot count with the course
// objects its file describes. Its recording in assets/solutions/ replays, frame step for frame step,
// to the same trajectory and the level complete, and belongs to the level file as it is now.
#include "tests/support/game_session.h"
#include "tests/support/temp_path.h"

#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/levels.h"
#include "harness/recording.h"
#include "scenes/scene_content.h"
#include "harness/solution_replay.h"
#include "scripts/play/CloseMsg.h"
#include "scripts/play/LevelEnd.h"
#include "scripts/play/TimerScript.h"
#include "scripts/play/respwan.h"
#include "scripts/play/rotation.h"
#include "scripts/play/stop.h"
#include "scripts/play/texturesoffset.h"
#include "scripts/play/texturesoffset1.h"
#include "scripts/screens/CameraTransitions.h"
#include "scripts/screens/levelCutscene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using game::GameStatus;
using test_support::done;
using test_support::GameSession;

std::size_t count_named(const platform::Engine& e, std::string_view name) {
  std::size_t n = 0;
  for (const platform::Object* o : e.objects()) n += o && !o->destroy_pending() && o->name() == name;
  return n;
}

std::size_t count_tagged(const platform::Engine& e, std::string_view tag) {
  std::size_t n = 0;
  for (const platform::Object* o : e.objects()) n += o && !o->destroy_pending() && o->compare_tag(tag);
  return n;
}

template <class T>
std::size_t count_of(const platform::Engine& e) {
  return e.find_objects_of_type<T>(true).size();
}

// What the running level shows of its file.
void expect_course_objects(const platform::Engine& e, const scenes::LevelFile& level) {
  const scenes::Course& c = level.course;
  ASSERT_EQ(count_named(e, "Hole"), 1u);
  const platform::Object* hole = e.find("Hole");
  ASSERT_TRUE(hole);
  ASSERT_TRUE(hole->get_component<platform::Collider>());
  EXPECT_TRUE(hole->get_component<platform::Collider>()->is_trigger());
  const auto* end = hole->get_component<game::LevelEnd>();
  ASSERT_TRUE(end);
  for (const auto* part : {end->gloweffect.get(), end->endparticles.get(), end->endcutscene.get()}) {
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->active_self()) << part->name() << " shows before the ball is holed";
  }
  const auto* sequence = end->endcutscene->get_component<scenes::PlayThenCall>();
  ASSERT_TRUE(sequence);
  ASSERT_EQ(sequence->on_played.bindings().size(), 1u);
  EXPECT_EQ(sequence->on_played.bindings()[0].text(), "LevelEnd.endlevelcomplete()");
  EXPECT_EQ(count_of<game::CloseMsg>(e), 1u);
  EXPECT_EQ(count_of<game::respwan>(e), 1u);
  EXPECT_EQ(count_tagged(e, "position"), c.checkpoints.size());
  EXPECT_EQ(count_named(e, "Destroyer"), c.destroyers.size());
  const auto spinners = e.find_objects_of_type<game::rotation>(true);
  std::size_t course_spinners = 0;
  for (const auto* s : spinners)
    if (s->object().name().rfind("windmill", 0) == 0) {
      ++course_spinners;
      const auto* body = s->object().get_component<platform::Rigidbody>();
      ASSERT_TRUE(body);
      EXPECT_TRUE(body->is_kinematic());
    }
  EXPECT_EQ(course_spinners, c.spinners.size());
  std::size_t left = 0, right = 0;
  for (const auto& s : c.scrollers) (s.rightwards ? right : left) += 1;
  EXPECT_EQ(count_of<game::texturesoffset>(e), left);
  EXPECT_EQ(count_of<game::texturesoffset1>(e), right);
  EXPECT_EQ(count_of<game::TimerScript>(e), c.timer ? 1u : 0u);
  EXPECT_EQ(count_of<game::stop>(e), c.opening ? 1u : 0u);
  EXPECT_EQ(count_of<game::CameraTransitions>(e), c.hand_over ? 1u : 0u);
  EXPECT_EQ(count_tagged(e, "circle"), c.circles.size());
  EXPECT_EQ(count_of<game::levelCutscene>(e), c.cutscene || c.intro_camera ? 1u : 0u);
  // Drawn: every floor, the cup and the flag on its pole.
  for (std::size_t i = 0; i < c.floors.size(); ++i) {
    const platform::Object* floor = e.find("floor" + std::to_string(i));
    ASSERT_TRUE(floor) << i;
    EXPECT_TRUE(floor->get_component<platform::MeshRenderer>());
  }
  for (const char* part : {"cup", "flag", "flagpole"}) {
    ASSERT_TRUE(e.find(part)) << part;
    EXPECT_TRUE(e.find(part)->get_component<platform::MeshRenderer>()) << part;
  }
}

class RecordedSolution : public ::testing::TestWithParam<int> {};

TEST_P(RecordedSolution, CompletesTheLevelWithinItsShots) {
  const int index = GetParam();
  const auto level = scenes::read_level_file(scenes::level_path(scenes::assets_dir(), index));
  ASSERT_FALSE(level.solution.empty());
  GameSession s;
  s.set_pref_int("Levels_golf", scenes::kLevelCount);
  ASSERT_TRUE(done(harness::start_level(s, index)));
  expect_course_objects(s.engine(), level);

  const harness::Replay r = harness::play_shots(s, level.solution);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.holed);
  EXPECT_EQ(r.status, GameStatus::Complete);
  EXPECT_LE(r.shots, level.shotCount);
  EXPECT_EQ(s.event_count("Level_complete_" + std::to_string(index + 1)), 1u);
  EXPECT_EQ(s.pref_int("coins"), level.levelreward);
}

// A level file edited without `solve --record` after it fails here, naming what to run.
TEST_P(RecordedSolution, ItsRecordingReplaysToTheLevelComplete) {
  const harness::RecordingCheck c = harness::check_solution_recording(scenes::assets_dir(), GetParam());
  EXPECT_TRUE(c.good()) << c.detail << "; run `minigolf solve --record --level " << GetParam() + 1 << "`";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, RecordedSolution, ::testing::Range(0, scenes::kLevelCount),
                         [](const auto& info) { return "level" + std::to_string(info.param + 1); });

TEST(RecordedSolution, ARecordingThatNoLongerFitsItsLevelFileIsCaught) {
  const std::string level_text = scenes::read_text_file(scenes::level_path(scenes::assets_dir(), 0));
  const harness::RecordedLevel recorded = harness::record_solution(scenes::assets_dir(), 0);
  ASSERT_TRUE(recorded.replay.complete()) << recorded.replay.error;
  const auto edited = [&](const std::function<void(nlohmann::json&)>& edit, int indent = -1) {
    nlohmann::json doc = nlohmann::json::parse(level_text);
    edit(doc);
    return doc.dump(indent);
  };
  std::size_t press = 0;  // the frame the first shot is pressed on
  for (std::size_t i = 0; i < recorded.recording.frames.size() && !press; ++i)
    for (const auto& e : recorded.recording.frames[i].events)
      if (e.kind == platform::OutsideKind::press) press = i + 1;
  ASSERT_GT(press, 0u);

  using V = harness::RecordingVerdict;
  const struct {
    const char* what;
    std::string level_text;
    std::function<void(harness::Recording&)> tamper;
    V verdict;
  } cases[] = {
      {"as recorded", level_text, {}, V::good},
      {"the level file laid out anew", edited([](auto&) {}, 4), {}, V::good},
      {"a reward changed in the level file", edited([](auto& d) { d["levelreward"] = d["levelreward"].template get<int>() + 5; }),
       {}, V::stale},
      {"other shots in the level file", edited([](auto& d) { d["solution"][0]["power"] = 0.9; }), {}, V::stale},
      {"noted for another level", level_text, [](auto& r) { r.start.notes["level"] = 2; }, V::other_level},
      {"without notes", level_text, [](auto& r) { r.start.notes = nullptr; }, V::other_level},
      {"ending in play", level_text, [](auto& r) { r.outcome.status = "Playing"; }, V::not_complete},
      {"the shot pressed elsewhere", level_text,
       [&](auto& r) {
         for (auto& e : r.frames[press - 1].events)
           if (e.kind == platform::OutsideKind::press) std::get<double>(e.args[0]) += 200;
       },
       V::does_not_replay},
      {"a longer frame step in the roll", level_text, [&](auto& r) { r.frames[press + 30].dt = 0.1; }, V::does_not_replay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Recording r = recorded.recording;
    if (c.tamper) c.tamper(r);
    const harness::RecordingCheck check = harness::check_recording(0, c.level_text, r);
    EXPECT_EQ(check.verdict, c.verdict) << check.detail;
    EXPECT_EQ(check.detail.empty(), c.verdict == V::good) << check.detail;
  }
}

TEST(RecordedSolution, AMissingOrUnreadableRecordingSaysSo) {
  const std::filesystem::path assets = test_support::own_temp_path("solution-assets");
  std::filesystem::create_directories(assets / "levels");
  std::filesystem::create_directories(assets / "solutions");
  std::filesystem::copy_file(scenes::level_path(scenes::assets_dir(), 0), scenes::level_path(assets, 0),
                             std::filesystem::copy_options::overwrite_existing);
  const auto file = harness::solution_recording_path(assets, 0);
  std::filesystem::remove(file);
  harness::RecordingCheck c = harness::check_solution_recording(assets, 0);
  EXPECT_EQ(c.verdict, harness::RecordingVerdict::missing);
  EXPECT_NE(c.detail.find("level01.jsonl"), std::string::npos) << c.detail;
  std::ofstream(file) << "{\"recording\":\"minigolf\"\n";
  c = harness::check_solution_recording(assets, 0);
  EXPECT_EQ(c.verdict, harness::RecordingVerdict::refused);
  EXPECT_NE(c.detail.find("line 1"), std::string::npos) << c.detail;
  std::filesystem::remove_all(assets);
}

TEST(RecordedSolution, AShotThatFallsShortLeavesTheLevelInPlay) {
  const auto level = scenes::read_level_file(scenes::level_path(scenes::assets_dir(), 0));
  ASSERT_EQ(level.solution.size(), 1u);
  scenes::Shot weak = level.solution[0];
  weak.power *= 0.6f;
  const harness::Replay r = harness::replay_level(0, {weak});
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.shots, 1);
  EXPECT_FALSE(r.holed);
  EXPECT_EQ(r.status, GameStatus::Playing);
  EXPECT_GT(platform::distance(r.ball, level.course.cup.position), 1.0f);
}

}  // namespace
