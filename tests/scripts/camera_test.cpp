#include "tests/scripts/gameplay_fixture.h"

#include "harness/solution_replay.h"
#include "platform/engine/headless.h"
#include "platform/render/screen.h"
#include "scenes/gameplay_scene.h"
#include "scenes/levels.h"
#include "scripts/play/CameraFollows.h"
#include "scripts/play/camerarot.h"

#include <algorithm>

namespace {

using namespace gameplay_test;

struct Rig {
  // Must stay the first member: the references below are taken from its engine, and members are
  // initialised in declaration order.
  platform::HeadlessRuntime rt;
  Object& rig = rt.engine().create_object("rig");
  Object& ball = rt.engine().create_object("ball");
  game::CameraFollow& follow = rig.add_component<game::CameraFollow>();
};

TEST(CameraFollow, TracksTheBallOnlyAlongTheChosenAxes) {
  const struct {
    game::ActiveVectors axes;
    Vec3 expected;
  } cases[] = {
      {{true, false, true}, {3, 5, 6}},  // across the ground, keeping its height
      {{false, true, false}, {1, 1, 2}},
      {{true, true, true}, {3, 1, 6}},
      {{false, false, false}, {1, 5, 2}},
  };
  for (const auto& c : cases) {
    Rig r;
    r.rig.transform().set_position({1, 5, 2});
    r.ball.transform().set_position({0, 2, -1});
    r.follow.activeVectors = c.axes;
    // SetTarget takes the offset from the positions of this moment, so both objects must be placed
    // first: (0,2,-1) - (1,5,2) = (-1,-3,-3). The ball's later position minus that offset is
    // (3,1,6), and an axis that is switched off keeps the camera's own value.
    r.follow.SetTarget(&r.ball);
    EXPECT_EQ(r.follow.offset, Vec3(-1, -3, -3));
    r.ball.transform().set_position({2, -2, 3});  // rolled on, then dropped
    r.rt.step();
    EXPECT_EQ(r.rig.transform().position(), c.expected);
  }
}

TEST(CameraFollow, StaysPutWithoutATarget) {
  Rig r;
  r.rig.transform().set_position({1, 5, 2});
  r.follow.activeVectors = {true, true, true};
  r.follow.SetTarget(&r.ball);
  r.rt.engine().destroy(r.ball);
  r.rt.step(2);
  EXPECT_EQ(r.rig.transform().position(), Vec3(1, 5, 2));
}

TEST(CameraRig, SomeLevelsStartAtAFixedHeading) {
  const struct {
    int level;
    float yaw;
  } cases[] = {{3, 0}, {4, 110}, {5, -135.6f}, {6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Session s;
    s.play(c.level);
    const platform::Quat expected = platform::quat_from_euler({0, c.yaw, 0});
    // Whole rotations are compared because -135.6 and 224.4 degrees are the same heading.
    EXPECT_LT(platform::quat_angle(game::CameraFollow::instance->transform().rotation(), expected), 1e-3f);
  }
}

TEST(CameraRotation, TurningTheViewOnLevelFourEndsTheIntroCamera) {
  Session s;
  s.play(3);
  platform::Object& cam = *game::levelCutscene::instance->lvl4cam;
  ASSERT_TRUE(cam.active_self());
  game::CameraRotation::instance->RotateCamera(10);
  EXPECT_FALSE(cam.active_self());
  EXPECT_EQ(platform::log::count_containing("Debug mouses", platform::log::Level::warning), 1u);
  // The level at index 3 starts at heading 0, and a turn of 10 gives 2 degrees of yaw without any
  // tilt.
  const Vec3 e = game::CameraRotation::instance->transform().euler_angles();
  EXPECT_NEAR(e.y, 2, 1e-3f);
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
}

TEST(CameraRotation, PressingTheBallOnLevelFourAlsoEndsTheIntroCamera) {
  Session s;
  s.play(3);
  ASSERT_TRUE(done(s.wait_settled()));
  s.press_on_ball();
  EXPECT_FALSE(game::levelCutscene::instance->lvl4cam->active_self());
  EXPECT_EQ(platform::log::count_containing("Debug mouses", platform::log::Level::warning), 1u);
}

TEST(FreeLook, FollowsThePointerAxes) {
  platform::HeadlessRuntime rt;
  auto& look = rt.engine().create_object("look").add_component<game::camerarot>();
  auto& in = platform::Input::of(rt.engine());
  in.axis_sensitivity = 0.1f;
  in.press(100, 100);
  rt.step();
  in.move(150, 80);  // 5 and -2 axis units
  rt.step();
  // The axis units are doubled and the vertical one is negated: 5 * 2 = 10 and -2 * -2 = 4, so
  // moving the pointer down raises the pitch.
  EXPECT_FLOAT_EQ(look.yaw, 10);
  EXPECT_FLOAT_EQ(look.pitch, 4);
  const Vec3 e = look.transform().euler_angles();
  EXPECT_NEAR(e.x, 4, 1e-3f);
  EXPECT_NEAR(e.y, 10, 1e-3f);
}

// After the ball drops in, the view rises from where the player had it and turns to the cup: it
// keeps its distance through the hole sequence and behind the complete screen, with the ball in
// sight, on a straight course and on two that bend.
TEST(HoleView, KeepsItsDistanceFromTheHoledBall) {
  const auto levels = scenes::read_level_files();
  for (int level : {0, 4, 18}) {
    SCOPED_TRACE(level);
    Session s(game::shipped_gameplay_content());
    s.store().set_int("Levels_golf", 20);
    ASSERT_TRUE(done(harness::start_level(s, level)));
    for (const scenes::Shot& shot : levels[static_cast<std::size_t>(level)].solution) {
      ASSERT_TRUE(done(s.shoot(shot.heading, shot.power)));
      ASSERT_TRUE(done(s.wait_rest()));
    }
    ASSERT_TRUE(s.ball().iscomplete);
    const Vec3 ball = s.ball().transform().position();
    float nearest = 1e9f;
    int out_of_sight = 0;
    const double until = s.e.time().time() + scenes::kEndCutsceneSeconds + 2;
    while (s.e.time().time() < until) {
      s.rt.step();
      nearest = std::min(nearest, platform::distance(s.camera().transform().position(), ball));
      const Vec3 p = s.camera().world_to_screen_point(ball);
      const platform::Vec2 size = platform::screen_size(s.e);
      out_of_sight += p.z <= 0 || p.x < 0 || p.y < 0 || p.x > size.x || p.y > size.y;
    }
    EXPECT_EQ(s.status(), game::GameStatus::Complete);
    EXPECT_GT(nearest, 5.0f);
    EXPECT_EQ(out_of_sight, 0);
  }
}

TEST(SmoothFollow, EasesTowardsItsTargetEachPhysicsStep) {
  platform::HeadlessRuntime rt(0.02);
  Object& target = rt.engine().create_object("target");
  target.transform().set_position({10, 0, 0});
  target.transform().set_rotation(platform::quat_from_euler({0, 90, 0}));
  auto& follower = rt.engine().create_object("follower").add_component<game::CameraFollows>();
  follower.target = &target;
  rt.step();  // one physics step: t = 15 * 0.02
  EXPECT_NEAR(follower.transform().position().x, 3, 1e-4f);
  // The rotation is a normalised linear blend with t = 0.3, which gives about 26.2 degrees. A
  // spherical blend would give 27 and fail the tolerance below.
  const platform::Quat blend =
      glm::normalize(platform::Quat(1, 0, 0, 0) * 0.7f + platform::quat_from_euler({0, 90, 0}) * 0.3f);
  EXPECT_LT(platform::quat_angle(follower.transform().rotation(), blend), 1e-3f);
}

}  // namespace
