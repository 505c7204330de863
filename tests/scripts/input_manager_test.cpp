#include "tests/scripts/gameplay_fixture.h"

#include "platform/services/ad_screen.h"
#include "scripts/play/InputManager.h"

namespace {

using namespace gameplay_test;
using game::GameStatus;

constexpr int kLevel = 1;

float rig_yaw() {
  const Vec3 e = game::CameraRotation::instance->transform().euler_angles();
  return e.y > 180 ? e.y - 360 : e.y;
}

// The screen point of a spot `d` units to the right of the ball in the plane facing the camera.
platform::Vec2 beside_ball(Session& s, float d) {
  const Vec3 right = glm::normalize(s.camera().transform().right());
  return s.screen_of(s.ball().transform().position() + right * d);
}

TEST(InputManager, APressWithinHalfAUnitOfTheBallAimsAndFartherTurnsTheCamera) {
  const struct {
    float distance;
    bool aims;
  } cases[] = {{0.0f, true}, {0.49f, true}, {0.5f, true}, {0.51f, false}, {2.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance);
    Session s;
    s.play(kLevel);
    ASSERT_TRUE(done(s.wait_settled()));
    s.press_at(beside_ball(s, c.distance));
    EXPECT_NEAR(game::InputManager::instance->distanceBetweenBallAndMouseClick, c.distance, 1e-4f);
    EXPECT_TRUE(game::InputManager::instance->canRotate);
    EXPECT_EQ(s.ball().lineRenderer->enabled(), c.aims);
    // Moving the finger: aiming draws power, a camera gesture turns the rig.
    const platform::Vec2 from = beside_ball(s, c.distance);
    s.input().move(from.x + 100, from.y);
    s.rt.step();
    EXPECT_EQ(s.ball().force > 0, c.aims);
    EXPECT_NEAR(rig_yaw(), c.aims ? 0 : 100 * platform::Input::kDefaultAxisSensitivity * 0.2f, 1e-3f);
    ASSERT_TRUE(done(s.release()));
    EXPECT_FALSE(game::InputManager::instance->canRotate);
    EXPECT_EQ(s.ball().canShoot, c.aims);
  }
}

TEST(InputManager, AGestureKeepsTheKindItHadAtItsPress) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  // Aiming that wanders far from the ball still aims.
  s.press_on_ball();
  s.drag_to(s.ball().transform().position() + Vec3(3, 0, -1));
  EXPECT_GT(s.ball().force, 0);
  EXPECT_NEAR(rig_yaw(), 0, 1e-4f);
  ASSERT_TRUE(done(s.release()));
  ASSERT_TRUE(done(s.wait_rest()));

  // A camera gesture that passes over the ball never aims.
  const platform::Vec2 away = beside_ball(s, 3);
  s.press_at(away);
  const platform::Vec2 over = s.screen_of(s.ball().transform().position());
  s.input().move(over.x, over.y);
  s.rt.step();
  EXPECT_FALSE(s.ball().lineRenderer->enabled());
  EXPECT_EQ(s.ball().force, 0);
  EXPECT_NEAR(rig_yaw(), (over.x - away.x) * platform::Input::kDefaultAxisSensitivity * 0.2f, 1e-3f);
}

TEST(InputManager, AGestureCutOffByAPauseGoesOnAfterResume) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  s.press_on_ball();
  const Vec3 start = s.ball().startPos;
  s.drag_to(start - Vec3(0, 0, 1));
  ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
  ASSERT_TRUE(done(s.release()));  // lost while paused
  EXPECT_TRUE(game::InputManager::instance->canRotate);
  EXPECT_FALSE(s.ball().canShoot);

  ASSERT_TRUE(done(s.click("UIManager.resumebtn")));
  ASSERT_EQ(s.status(), GameStatus::Playing);
  // Far from the ball, yet the open gesture is still an aim: the press does not measure again.
  const float measured = game::InputManager::instance->distanceBetweenBallAndMouseClick;
  s.press_at(beside_ball(s, 3));
  EXPECT_EQ(game::InputManager::instance->distanceBetweenBallAndMouseClick, measured);
  EXPECT_GT(s.ball().force, 0);
  EXPECT_NEAR(rig_yaw(), 0, 1e-4f);
  ASSERT_TRUE(done(s.release()));
  EXPECT_TRUE(s.ball().canShoot);
  ASSERT_TRUE(done(s.wait_rest()));

  // Only now does a press measure again.
  s.press_at(beside_ball(s, 3));
  EXPECT_NEAR(game::InputManager::instance->distanceBetweenBallAndMouseClick, 3, 1e-3f);
}

// What comes up over a gesture in progress: a panel of the screen, or a full-screen ad.
void show_panel(Session& s) { s.ui().completetoturiol->set_active(true); }
void open_ad(Session& s) {
  ASSERT_TRUE(platform::AdScreen::of(s.e).open({"ad mediation", "interstitial", "unit", 3}, [] {}, [](bool) {}));
}

TEST(InputManager, AGestureSomethingComesUpOverIsCancelledNotFired) {
  const struct {
    const char* what;
    void (*cover)(Session&);
    float distance;  // from the ball: 0 aims, 3 turns the camera
  } cases[] = {
      {"a panel over an aim", show_panel, 0},
      {"an ad over an aim", open_ad, 0},
      {"a panel over a camera turn", show_panel, 3},
      {"an ad over a camera turn", open_ad, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.play(kLevel);
    ASSERT_TRUE(done(s.wait_settled()));
    const platform::Vec2 from = beside_ball(s, c.distance);
    s.press_at(from);
    ASSERT_TRUE(done(s.drag({from.x, from.y - 60})));
    const float yaw = rig_yaw();
    c.cover(s);
    ASSERT_TRUE(done(s.drag({from.x + 80, from.y - 160})));
    ASSERT_TRUE(done(s.release()));
    ASSERT_TRUE(done(s.wait(0.1)));
    EXPECT_FALSE(game::InputManager::instance->canRotate);
    EXPECT_FALSE(s.ball().canShoot);
    EXPECT_TRUE(s.ball().ballIsStatic);
    EXPECT_EQ(s.ball().force, 0);
    EXPECT_FALSE(s.ball().lineRenderer->enabled());
    EXPECT_EQ(s.ui().powerBar->fill_amount(), 0);
    EXPECT_NEAR(rig_yaw(), yaw, 1e-4f);
  }
}

TEST(InputManager, APressOnWhatIsOnTopNeitherAimsNorTurns) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  // A panel with a button over the ball: the press is the button's.
  show_panel(s);
  const platform::Vec2 on_ball = s.screen_of(s.ball().transform().position());
  s.press_at(on_ball);
  ASSERT_TRUE(done(s.drag({on_ball.x + 100, on_ball.y - 100})));
  EXPECT_FALSE(game::InputManager::instance->canRotate);
  EXPECT_FALSE(s.ball().lineRenderer->enabled());
  EXPECT_NEAR(rig_yaw(), 0, 1e-4f);
  ASSERT_TRUE(done(s.release()));
  EXPECT_FALSE(s.ball().canShoot);

  // The HUD's pause button, away from the ball: pressed, it pauses and turns nothing.
  s.ui().completetoturiol->set_active(false);
  const auto pause = s.tap_point("UIManager.pasuebtn");
  ASSERT_TRUE(pause);
  s.press_at(*pause);
  EXPECT_FALSE(game::InputManager::instance->canRotate);
  s.input().move(pause->x - 3, pause->y);
  s.rt.step();
  EXPECT_NEAR(rig_yaw(), 0, 1e-4f);
  ASSERT_TRUE(done(s.release()));
  EXPECT_TRUE(s.shown(s.ui().pausepanel));
}

TEST(InputManager, NoGestureWhileNotPlaying) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
  s.press_at(beside_ball(s, 3));
  s.input().move(900, 300);
  s.rt.step();
  EXPECT_FALSE(game::InputManager::instance->canRotate);
  EXPECT_NEAR(rig_yaw(), 0, 1e-4f);
}

}  // namespace
