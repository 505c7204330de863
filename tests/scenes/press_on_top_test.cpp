// A press lands on what is on top: the first level's tutorial ends with its "Tutorial complete"
// panel while a new player may be pulling back from the ball, and the panel's Play button sits
// over the ball. Neither the drag under the panel nor the press on Play may cost a shot.
#include "tests/support/game_session.h"

#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/ui_layout.h"
#include "harness/shot_gesture.h"
#include "scripts/play/BallControl.h"
#include "scripts/screens/UIManager.h"
#include "scripts/screens/tutorial.h"

#include <gtest/gtest.h>

namespace {

using test_support::done;
using test_support::GameSession;

constexpr double kPanelAt = 11.5;  // seconds into the tutorial

platform::Vec2 centre_of(const platform::Object& o) {
  const auto c = platform::ui_frame(o).corners();
  return (c[0] + c[2]) * 0.5f;
}

TEST(PressOnTop, TheTutorialsLastPanelCostsNoShot) {
  GameSession s;
  ASSERT_TRUE(s.script("pref-int Levels_golf 1\n"
                       "load-scene gameplay\n"
                       "click UIManager.levels(0)\n"
                       "expect-pref-absent Tut"));  // a first-time player: the tutorial runs
  const double started = s.engine().time().time();
  game::BallControl* ball = s.ball();
  ASSERT_TRUE(ball);
  ASSERT_EQ(s.text("UIManager.shotText"), "3");

  // Pulling back from the ball as the panel comes up, and letting go over it.
  ASSERT_TRUE(done(s.wait(kPanelAt - 0.4 - (s.engine().time().time() - started))));
  ASSERT_EQ(s.shown("UIManager.completetoturiol"), false);
  std::string why;
  const auto gesture = harness::shot_gesture(s.engine(), *ball, 0, 0.8f, &why);
  ASSERT_TRUE(gesture) << why;
  ASSERT_TRUE(done(s.press(gesture->from)));
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(done(s.drag(glm::mix(gesture->from, gesture->to, i / 6.0f))));
  ASSERT_GT(ball->force, 0) << "the drag was aiming before the panel";
  ASSERT_TRUE(done(s.wait(0.6)));
  ASSERT_EQ(s.shown("UIManager.completetoturiol"), true);
  for (int i = 4; i <= 6; ++i) ASSERT_TRUE(done(s.drag(glm::mix(gesture->from, gesture->to, i / 6.0f))));
  ASSERT_TRUE(done(s.release()));
  ASSERT_TRUE(done(s.wait(1)));
  EXPECT_FALSE(ball->canShoot);
  EXPECT_TRUE(ball->ballIsStatic);
  EXPECT_EQ(ball->force, 0);
  EXPECT_FALSE(ball->lineRenderer->enabled());
  EXPECT_EQ(s.text("UIManager.shotText"), "3");

  // A press where the ball lies under the panel (today on its Play button), then Play itself:
  // each is the panel's, and neither touches the ball.
  const platform::Vec3 rest = ball->transform().position();
  platform::Object* panel = s.find("UIManager.completetoturiol");
  ASSERT_TRUE(panel);
  const platform::Transform* play = panel->transform().find("close");
  ASSERT_TRUE(play);
  const platform::Vec3 ball_at = platform::Camera::main(s.engine())->world_to_screen_point(rest);
  ASSERT_TRUE(done(s.press({ball_at.x, ball_at.y})));
  ASSERT_TRUE(done(s.release()));
  if (panel->active_self()) {
    ASSERT_TRUE(done(s.press(centre_of(play->object()))));
    ASSERT_TRUE(done(s.release()));
  }
  ASSERT_TRUE(done(s.wait(2)));
  EXPECT_EQ(s.shown("UIManager.completetoturiol"), false);
  EXPECT_FALSE(ball->canShoot);
  EXPECT_EQ(s.text("UIManager.shotText"), "3");
  EXPECT_LT(platform::distance(ball->transform().position(), rest), 1e-4f);

  // The ball is the player's again.
  ASSERT_TRUE(s.script("shoot 0 0.8\nwait-rest\nexpect-text UIManager.shotText \"2\""));
}

}  // namespace
