#include "tests/scripts/gameplay_fixture.h"

#include "platform/render/virtual_camera.h"
#include "scenes/levels.h"
#include "harness/demo.h"
#include "scripts/screens/CameraTransitions.h"
#include "scripts/screens/tutorial.h"

#include <algorithm>

namespace {

using namespace gameplay_test;
using game::GameStatus;

std::size_t errors() {
  std::size_t n = 0;
  for (const auto& line : platform::log::captured()) n += line.level == platform::log::Level::error;
  return n;
}

TEST(ShippedGameplay, EveryLevelStartsFromTheListWithItsBallOnTheTee) {
  const auto shipped = game::shipped_gameplay_content();
  ASSERT_EQ(shipped->levelDatas.size(), 20u);
  for (int level = 0; level < 20; ++level) {
    SCOPED_TRACE(level);
    Session s(shipped);
    s.start_from_list(level);
    EXPECT_EQ(s.status(), GameStatus::Playing);
    ASSERT_TRUE(game::BallControl::instance);
    EXPECT_LT(platform::distance(s.ball().transform().position(), scenes::kBallSpawnPos), 0.05f);
    EXPECT_EQ(s.text(s.ui().shotText), std::to_string(shipped->levelDatas[static_cast<std::size_t>(level)].shotCount));
    // What the courses bring for the screens: the cutscenes, the intro camera, a hand-over.
    const bool cutscene = level >= 2 && level <= 7;
    EXPECT_EQ(static_cast<bool>(game::levelCutscene::instance), cutscene);
    if (level == 3) {
      const platform::Object* cam = game::levelCutscene::instance->lvl4cam.get();
      ASSERT_TRUE(cam);
      EXPECT_TRUE(cam->active_self());
      EXPECT_TRUE(cam->get_component<platform::VirtualCamera>());
    }
    EXPECT_EQ(static_cast<bool>(game::tutorial::instance), level == 0);
    EXPECT_EQ(errors(), 0u);
  }
}

TEST(ShippedGameplay, ACourseHandsTheViewBetweenTwoCameras) {
  const auto levels = scenes::read_level_files();
  const auto with = std::find_if(levels.begin(), levels.end(), [](const auto& l) { return l.course.hand_over; });
  ASSERT_NE(with, levels.end()) << "no course hands the view over";
  Session s(game::shipped_gameplay_content());
  s.play(static_cast<int>(with - levels.begin()));
  auto* hand_over = s.e.find_object_of_type<game::CameraTransitions>();
  ASSERT_TRUE(hand_over);
  ASSERT_EQ(hand_over->virtualCameras.size(), 2u);
  EXPECT_TRUE(hand_over->virtualCameras[0]->object().active_self());
  ASSERT_TRUE(done(s.wait(2 * hand_over->disableTime + 0.1)));
  EXPECT_FALSE(hand_over->object().active_self());
}

TEST(ShippedGameplay, AShotOnTheSecondCourseRollsAndCounts) {
  Session s(game::shipped_gameplay_content());
  s.store().set_int("Tut", 1);
  s.play(1);
  ASSERT_TRUE(done(s.wait_settled()));
  const Vec3 tee = s.ball().transform().position();
  const int shots = s.lm().shotCount;
  ASSERT_TRUE(done(s.shoot(0, 0.5f)));
  ASSERT_TRUE(done(s.wait_rest()));
  EXPECT_GT(platform::distance(s.ball().transform().position(), tee), 0.5f);
  EXPECT_EQ(s.lm().shotCount, shots - 1);
  EXPECT_EQ(errors(), 0u);
}

// Leaving a finished level for the ball shop hides the loading cover on the way out of the scene;
// that is no cover going away over a level, so no cutscene starts. Completing the fourth level
// moves the play state on to the fifth, whose cutscene the fourth course does not carry.
TEST(ShippedGameplay, LeavingAFinishedLevelForTheBallShopStartsNoCutscene) {
  for (int level : {2, 3, 4, 5}) {
    for (bool complete : {true, false}) {
      SCOPED_TRACE(testing::Message() << "level index " << level << (complete ? " complete" : " failed"));
      Session s(game::shipped_gameplay_content());
      s.store().set_int("lvl3_cut", 1);
      s.start_from_list(level);
      // the cover gone and the level's cutscene over, as before any shot
      ASSERT_TRUE(done(s.wait(12)));
      ASSERT_EQ(s.status(), GameStatus::Playing);
      platform::log::clear_captured();
      if (complete) {
        s.lm().LevelComplete();
      } else {
        s.gm().gameStatus = GameStatus::Failed;
        s.ui().GameResult();
      }
      ASSERT_TRUE(done(s.click("UIManager.levelback")));
      ASSERT_TRUE(done(s.wait_until_scene("main menu", 10)));
      EXPECT_EQ(errors(), 0u) << "first error: " << [] {
        for (const auto& line : platform::log::captured())
          if (line.level == platform::log::Level::error) return line.text;
        return std::string();
      }();
    }
  }
}

// A ball that leaves a course lands, wherever it comes down, in the out-of-bounds volume and is
// put back: never on the scenery's ground to be played from there, never past the ground's edge
// to fall for ever, and not even when a stroke gone wrong throws it far over the horizon.
TEST(ShippedGameplay, ABallOffTheCourseIsPutBackWhereverItComesDown) {
  const auto files = scenes::read_level_files();
  const auto shipped = game::shipped_gameplay_content();
  ASSERT_EQ(files.size(), shipped->levelDatas.size());
  for (int level = 0; level < static_cast<int>(files.size()); ++level) {
    SCOPED_TRACE(files[static_cast<std::size_t>(level)].path.filename().string());
    const scenes::Scenery& scenery = files[static_cast<std::size_t>(level)].scenery;
    Session s(shipped);
    s.store().set_int("Tut", 1);
    s.play(level);
    ASSERT_TRUE(done(harness::wait_ready_to_shoot(s)));
    // a nudge: where it is struck from is where it comes back to
    ASSERT_TRUE(done(s.shoot(0, 0.02f)));
    ASSERT_TRUE(done(s.wait_rest()));
    const Vec3 back_to = s.ball().transform().position();
    const platform::Vec2 half = scenery.ground_size * 0.5f;
    for (float fx : {-1.0f, 0.0f, 1.0f})
      for (float fz : {-1.0f, 0.0f, 1.0f})
        for (float past : {-1.0f, 3.0f}) {  // on the ground by its edge, and beyond it
          if (fx == 0 && fz == 0) continue;
          const platform::Vec2 at = scenery.ground_center +
                                    platform::Vec2(fx * (half.x + past), fz * (half.y + past));
          SCOPED_TRACE(testing::Message() << "dropped at (" << at.x << ", " << at.y << ")");
          game::BallControl& ball = s.ball();
          ball.transform().set_position({at.x, 0.5f, at.y});
          ball.rgBody->set_velocity({0, 0, 0});
          ball.rgBody->wake_up();
          ASSERT_TRUE(done(s.wait(3)));
          EXPECT_LT(platform::distance(s.ball().transform().position(), back_to), 0.5f);
        }
    for (const Vec3 throw_at : {Vec3(0, 30, 800), Vec3(-600, 5, -600), Vec3(2000, 0, 0)}) {
      SCOPED_TRACE(testing::Message() << "thrown at (" << throw_at.x << ", " << throw_at.y << ", " << throw_at.z << ")");
      game::BallControl& ball = s.ball();
      ball.transform().set_position(back_to + Vec3(0, 1, 0));
      ball.rgBody->wake_up();
      ball.rgBody->set_velocity(throw_at);
      EXPECT_TRUE(done(s.wait_until(
          [&] { return platform::distance(s.ball().transform().position(), back_to) < 0.5f; }, 90, "the ball put back")));
    }
  }
}

}  // namespace
