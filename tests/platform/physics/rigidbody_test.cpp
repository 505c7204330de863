#include "physics_fixture.h"

#include <cmath>

namespace physics_test {
namespace {

struct RollCase {
  const char* name;
  float tilt;  // degrees; the ball rolls down the slope
};

class RollingBall : public PhysicsTest, public testing::WithParamInterface<RollCase> {};

// The shot ends on the frame the ball's velocity reads exactly zero, so a ball that has stopped
// must fall asleep soon, and stay where it stopped.
TEST_P(RollingBall, ComesToRestAndReadsExactlyZeroSoonAfterItStops) {
  const float tilt = GetParam().tilt;
  floor(tilt);
  const Vec3 down_slope = glm::normalize(Vec3(0, -std::sin(tilt * kDeg2Rad), std::cos(tilt * kDeg2Rad)));
  Rigidbody& rb = ball(Vec3(0, kBallRadius / std::cos(tilt * kDeg2Rad) + 0.001f, 0));
  rt.step(5);
  rb.set_velocity(down_slope * 3.0f);

  int still_since = -1;  // first step of the final stretch below 1 cm/s
  int asleep_at = -1;
  for (int step = 0; step < 1000 && asleep_at < 0; ++step) {
    rt.step();
    const float speed = glm::length(rb.velocity());
    if (speed >= 0.01f) still_since = -1;
    else if (still_since < 0) still_since = step;
    if (rb.velocity() == Vec3(0)) asleep_at = step;
  }
  ASSERT_GE(asleep_at, 0) << "the ball never read zero velocity";
  EXPECT_TRUE(rb.is_sleeping());
  EXPECT_GT(rb.transform().position().z, 1.0f) << "it rolled";
  EXPECT_LE((asleep_at - still_since) * 0.02f, 0.3f) << "from stopped to reading zero";
  EXPECT_EQ(rb.angular_velocity(), Vec3(0));

  const Vec3 rest = rb.transform().position();
  rt.run_for(2.0);
  EXPECT_EQ(rb.velocity(), Vec3(0));
  EXPECT_LT(distance(rb.transform().position(), rest), 1e-4f) << "it crept after resting";
}

INSTANTIATE_TEST_SUITE_P(Slopes, RollingBall,
                         testing::Values(RollCase{"flat", 0}, RollCase{"two_degrees", 2}, RollCase{"three_degrees", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shot's impulse is the drag length times the power (half the drag length, at most MaxForce):
// a 10-unit drag gives 50 N s, which sends a ball of mass 1 at 50 m/s and a light one far faster,
// several metres a step. The wall is 0.1 thick.
TEST_F(PhysicsTest, FastShotsBounceOffAThinWallInsteadOfPassingThrough) {
  for (const float speed : {20.0f, 60.0f, 150.0f, 300.0f}) {
    SCOPED_TRACE(speed);
    HeadlessRuntime local(0.02);
    PhysicsWorld::of(local.engine());
    auto& wall = local.engine().create_object("wall");
    wall.transform().set_position({0, 0.5f, 3});
    auto& wc = wall.add_component<BoxCollider>();
    wc.set_size({4, 1, 0.1f});
    wc.set_material({0.3f, 0.8f, 0});
    auto& ground = local.engine().create_object("floor");
    ground.transform().set_position({0, -0.1f, 0});
    ground.add_component<BoxCollider>().set_size({40, 0.2f, 40});
    auto& b = local.engine().create_object("ball");
    b.transform().set_position({0, kBallRadius, 0});
    auto& s = b.add_component<SphereCollider>();
    s.set_radius(kBallRadius);
    s.set_material(kBallMaterial);
    auto& rb = b.add_component<Rigidbody>();
    rb.set_mass(kBallMass);
    local.step();
    rb.add_impulse({0, 0, speed * kBallMass});
    EXPECT_NEAR(rb.velocity().z, speed, 1e-3f);

    bool bounced = false;
    for (int step = 0; step < 60; ++step) {
      local.step();
      ASSERT_LT(b.transform().position().z, 3 - 0.05f) << "inside or past the wall at step " << step;
      if (rb.velocity().z < -1.0f) bounced = true;
    }
    EXPECT_TRUE(bounced);
  }
}

TEST_F(PhysicsTest, MovingABodysTransformTeleportsItWithoutAHitOnTheWay) {
  floor();
  box("wall", {0, 0.5f, 2}, {4, 1, 0.1f});
  Rigidbody& rb = ball({0, kBallRadius, 0});
  rt.step(5);
  rb.set_velocity({0, 0, 2});
  rt.step(10);  // 0.4 units on, still before the wall
  const float vz = rb.velocity().z;
  rb.transform().set_position({0, kBallRadius, 4});  // beyond the wall, in one jump
  rt.step();
  const Vec3 after = rb.transform().position();
  EXPECT_NEAR(after.z, 4 + vz * 0.02f, 0.01f);
  EXPECT_GT(rb.velocity().z, 0.9f * vz) << "the jump struck the wall";

  // A sleeping body stays asleep where it is put, and is found there.
  rb.sleep();
  rb.transform().set_position({5, kBallRadius, 5});
  rt.step(20);
  EXPECT_TRUE(rb.is_sleeping());
  EXPECT_EQ(rb.velocity(), Vec3(0));
  EXPECT_EQ(rb.transform().position(), Vec3(5, kBallRadius, 5));
  auto hit = world.raycast({{5, 3, 5}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &rb.object());
  EXPECT_NEAR(hit->distance, 3 - 2 * kBallRadius, 1e-3f);
}

// Turns its object about the vertical axis from update, as the course's spinning props do.
class Spinner : public Component {
 public:
  float degrees_per_second = 90;
  float angle = 0;
  void update() override {
    angle += degrees_per_second * engine().time().delta_time();
    transform().set_euler_angles({0, angle, 0});
  }
};

TEST_F(PhysicsTest, SpinningKinematicPropPushesARestingBall) {
  floor();
  Object& prop = box("sweeper", {0, 0.15f, 0}, {3, 0.3f, 0.2f});
  auto& kin = prop.add_component<Rigidbody>();
  kin.set_is_kinematic(true);
  // Turning clockwise seen from above, the arm's +x end comes round to the ball at -z.
  Rigidbody& rb = ball({1.2f, kBallRadius, -0.6f});
  rt.run_for(1.0);
  ASSERT_TRUE(rb.is_sleeping());
  const Vec3 rest = rb.transform().position();

  prop.add_component<Spinner>();
  rt.run_for(1.0);
  const Vec3 moved = rb.transform().position() - rest;
  EXPECT_GT(glm::length(moved), 0.3f);
  EXPECT_LT(moved.z, -0.2f) << "swept along with the arm";
  EXPECT_EQ(prop.transform().position(), Vec3(0, 0.15f, 0)) << "the prop itself is not moved by the ball";
}

TEST_F(PhysicsTest, CollidersJoinTheNearestBodyAboveThem) {
  floor();
  // A body whose only collider sits on a child, half a unit below and to the side.
  Object& holder = e.create_object("holder");
  holder.transform().set_position({0, 2, 0});
  Object& foot = e.create_object("foot", &holder);
  foot.transform().set_local_position({0.5f, -0.5f, 0});
  foot.add_component<BoxCollider>().set_size({0.2f, 0.2f, 0.2f});
  // Static until it gets a body.
  rt.step(10);
  EXPECT_EQ(holder.transform().position(), Vec3(0, 2, 0));
  auto& rb = holder.add_component<Rigidbody>();
  rt.run_for(3.0);
  EXPECT_NEAR(foot.transform().position().y, 0.1f, 0.01f) << "the child's box rests on the floor";
  EXPECT_NEAR(holder.transform().position().y, 0.6f, 0.01f);
  EXPECT_NEAR(foot.transform().position().x, 0.5f, 0.01f);
  EXPECT_EQ(foot.get_component<BoxCollider>()->attached_rigidbody(), &rb);

  // Without the body the box is static again where it was left.
  rb.set_enabled(false);
  rt.step(30);
  EXPECT_NEAR(holder.transform().position().y, 0.6f, 0.01f);
  EXPECT_EQ(foot.get_component<BoxCollider>()->attached_rigidbody(), nullptr);
}

TEST_F(PhysicsTest, ForcesActOverAStepAndImpulsesAtOnce) {
  Rigidbody& rb = ball({0, 5, 0});
  rb.set_use_gravity(false);
  rb.set_drag(0);
  rt.step();
  rb.add_force({0, 0, 1}, ForceMode::impulse);
  EXPECT_NEAR(rb.velocity().z, 1 / kBallMass, 1e-4f);
  rb.set_velocity(Vec3(0));
  rb.add_force({0, 0, 1});  // one newton for one step
  EXPECT_EQ(rb.velocity(), Vec3(0));
  rt.step();
  EXPECT_NEAR(rb.velocity().z, 0.02f / kBallMass, 1e-4f);
  rt.step();
  EXPECT_NEAR(rb.velocity().z, 0.02f / kBallMass, 1e-4f) << "the force lasted one step";

  // Asleep: velocities read zero and a force wakes it.
  rb.sleep();
  EXPECT_TRUE(rb.is_sleeping());
  EXPECT_EQ(rb.velocity(), Vec3(0));
  rt.step(3);
  EXPECT_EQ(rb.transform().position().y, 5.0f);
  rb.add_impulse({0, 0.05f, 0});
  EXPECT_FALSE(rb.is_sleeping());
  rt.step();
  EXPECT_GT(rb.transform().position().y, 5.0f);
}

}  // namespace
}  // namespace physics_test
