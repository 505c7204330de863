#include "tests/scripts/gameplay_fixture.h"

#include "content/sounds.h"
#include "platform/audio/clip_library.h"

namespace {

using namespace gameplay_test;
using game::GameStatus;

constexpr int kLevel = 1;  // four shots, no cutscene

// One point of a gesture with the force and line colour expected there. The force is the drag
// times 5, capped at 15: 1.75 gives 8.75, and 5 would give 25 but stays at 15.
struct DragStep {
  float drag;  // units straight back from the press point
  float force;
  platform::Color colour;
};

TEST(BallControl, PowerIsClampedAndTheFirstLineColourFollowsAbsolutePowers) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  game::BallControl& ball = s.ball();
  // Read before the press, since the first step expects a drag below the lowest threshold to leave
  // this colour as it was.
  const platform::Color start = ball.lineRenderer->material.color;
  constexpr platform::Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
  // One gesture, in order: forceModifier 5, MaxForce 15.
  const DragStep steps[] = {
      {0.1f, 0.5f, start},   // below 1.0 the colour is left alone
      {0.3f, 1.5f, green},   {1.75f, 8.75f, yellow}, {2.7f, 13.5f, red},
      {0.1f, 0.5f, red},     // back near the ball: still red
      {0.25f, 1.25f, green}, {2.0f, 10.0f, yellow},
      {5.0f, 15.0f, red},    // clamped
  };
  // Pressed once for all steps. The colour at a step can depend on the one before it, as with the
  // second 0.1 drag that stays red, so the steps must not be reordered or given a press each.
  s.press_on_ball();
  ASSERT_TRUE(ball.lineRenderer->enabled());
  const Vec3 origin = ball.startPos;
  for (const DragStep& step : steps) {
    SCOPED_TRACE(testing::Message() << "drag " << step.drag);
    s.drag_to(origin - Vec3(0, 0, step.drag));
    EXPECT_NEAR(ball.force, step.force, 0.02f);
    // The bar shows the share of the maximum: 8.75 of 15 fills about 0.583.
    EXPECT_NEAR(s.ui().powerBar->fill_amount(), step.force / kMaxForce, 0.002f);
    EXPECT_EQ(ball.lineRenderer->material.color, step.colour);
    // Point 1 of every line is the touch point in the ball's frame.
    const Vec3 local = ball.transform().inverse_transform_point(ball.endPos);
    for (auto* line : {ball.lineRenderer.get(), ball.lineRenderer1.get(), ball.forwardRenderer.get()})
      EXPECT_LT(platform::distance(line->position(1), local), 1e-4f);
  }
  EXPECT_LE(s.ui().powerBar->fill_amount(), 1.0f);
}

TEST(BallControl, ReleaseStrikesOnTheNextPhysicsStepAndRestCountsTheShot) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  game::BallControl& ball = s.ball();
  s.press_on_ball();
  s.drag_to(ball.startPos - Vec3(0, 0, 2));
  ASSERT_TRUE(done(s.release()));
  EXPECT_FALSE(ball.lineRenderer->enabled());
  EXPECT_FALSE(ball.lineRenderer1->enabled());
  EXPECT_FALSE(ball.forwardRenderer->enabled());
  ASSERT_TRUE(s.rt.run_until([&] { return !ball.canShoot; }, 0.1));

  EXPECT_FALSE(ball.ballIsStatic);
  EXPECT_NEAR(ball.direction.z, 2, 0.01f);
  EXPECT_EQ(ball.force, 0);
  EXPECT_EQ(s.ui().powerBar->fill_amount(), 0);
  EXPECT_FALSE(s.shown(ball.areaAffector));
  EXPECT_TRUE(s.shown(ball.trail));
  EXPECT_FALSE(s.shown(s.ui().input));
  EXPECT_GT(ball.rgBody->velocity().z, 0.5f);
  EXPECT_EQ(platform::AudioSystem::of(s.e).starts_of_clip(content::clips::thock).size(), 1u);

  ASSERT_TRUE(done(s.wait_rest()));
  EXPECT_EQ(s.lm().shotCount, shots_of(kLevel) - 1);
  EXPECT_TRUE(s.shown(ball.areaAffector));
  EXPECT_FALSE(s.shown(ball.trail));
  EXPECT_TRUE(s.shown(s.ui().input));
}

TEST(BallControl, ATapStrikesWithNoPowerAndStillCounts) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  const Vec3 before = s.ball().transform().position();
  s.press_on_ball();
  ASSERT_TRUE(done(s.release()));
  // Without movement there is no roll to wait for, so the test waits for the count itself.
  ASSERT_TRUE(s.rt.run_until([&] { return s.lm().shotCount == shots_of(kLevel) - 1; }, 1));
  EXPECT_TRUE(s.ball().ballIsStatic);
  EXPECT_LT(platform::distance(s.ball().transform().position(), before), 1e-3f);
}

TEST(BallControl, ADragOverNoAimSurfaceUsesTheWorldOrigin) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  s.press_on_ball();
  const Vec3 start = s.ball().startPos;
  const platform::Vec2 sky{640, 715};  // above the horizon
  s.input().move(sky.x, sky.y);
  s.rt.step();
  EXPECT_EQ(s.ball().endPos, Vec3(0));
  // With the end point at the origin, the force is the ball's distance from there times the
  // modifier, capped as usual, and has nothing to do with where the pointer is.
  EXPECT_NEAR(s.ball().force, std::min(platform::distance(start, Vec3(0)) * kForceModifier, kMaxForce), 1e-4f);
}

TEST(BallControl, PressingWhileTheBallRollsDoesNothing) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  ASSERT_TRUE(done(s.shoot(0, 0.8f)));
  // Guards the case: had the ball already come to rest, the press below would rightly start an
  // aim.
  ASSERT_FALSE(s.ball().ballIsStatic);
  s.press_on_ball();
  s.drag_to(s.ball().transform().position() - Vec3(0, 0, 2));
  EXPECT_FALSE(s.ball().lineRenderer->enabled());
  EXPECT_EQ(s.ball().force, 0);
  EXPECT_EQ(s.ui().powerBar->fill_amount(), 0);
}

TEST(BallControl, TheFirstDragOfAnInstallationRunsTheHintHookOnce) {
  Session s;
  s.play(kLevel);  // first start: the hint shows
  ASSERT_TRUE(done(s.wait_settled()));
  ASSERT_TRUE(s.shown(s.ui().tutorialPanel));
  // Turned off by hand so that finding it on after the drag shows that the hook turned it on.
  s.ui().input->set_active(false);
  s.press_on_ball();
  s.drag_to(s.ball().startPos - Vec3(0, 0, 0.5f));
  EXPECT_FALSE(s.shown(s.ui().tutorialPanel));
  EXPECT_EQ(s.store().get_int("Personal"), 1);
  EXPECT_TRUE(s.shown(s.ui().input));
  auto* hint = s.ui().tutorialPanel->get_component<game::NewTutorial>();
  EXPECT_FALSE(hint->tutorial1->active_self());
  EXPECT_EQ(platform::log::count_containing("True"), 1u);

  s.drag_to(s.ball().startPos - Vec3(0, 0, 0.8f));
  ASSERT_TRUE(done(s.release()));
  // A press on a rolling ball is ignored, so the second gesture must wait for rest, or the
  // unchanged log count would prove nothing.
  ASSERT_TRUE(done(s.wait_rest()));
  s.press_on_ball();
  s.drag_to(s.ball().startPos - Vec3(0, 0, 0.5f));
  EXPECT_EQ(platform::log::count_containing("True"), 1u);
}

}  // namespace
