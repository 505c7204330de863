#include "physics_fixture.h"

namespace physics_test {
namespace {

using Names = std::vector<std::string>;

TEST_F(PhysicsTest, TriggerReportsOncePerEntryToBothSidesAndAgainAfterLeaving) {
  floor();
  Object& gate = trigger("gate", {0, 0.5f, 2}, {2, 1, 0.5f});
  Rigidbody& rb = ball({0, kBallRadius, 0});
  rt.step(5);
  rb.set_velocity({0, 0, 5});
  rt.run_for(1.0);  // rolls in, through (several steps inside) and out
  EXPECT_GT(rb.transform().position().z, 2.5f) << "a trigger does not stop the ball";
  EXPECT_EQ(entries(gate), Names{"ball"});
  EXPECT_EQ(entries(rb), Names{"gate"});

  // Back in from the far side.
  rb.set_velocity({0, 0, -5});
  rt.run_for(1.0);
  EXPECT_LT(rb.transform().position().z, 1.5f);
  EXPECT_EQ(entries(gate), (Names{"ball", "ball"}));
  EXPECT_EQ(entries(rb), (Names{"gate", "gate"}));
}

// The out-of-bounds volume puts the ball back and sleeps it from inside its own report; the
// next roll into the volume must report again, and a ball resting inside reports only once.
class SendBack : public Component {
 public:
  Rigidbody* ball = nullptr;
  Vec3 to{0};
  void on_trigger_enter(Collider&) override {
    ball->transform().set_position(to);
    ball->sleep();
  }
};

TEST_F(PhysicsTest, ABallSentBackFromATriggerReportsAgainOnTheNextEntry) {
  floor();
  Object& out = trigger("out", {0, 0.5f, 3}, {4, 1, 1});
  Rigidbody& rb = ball({0, kBallRadius, 0});
  auto& send = out.add_component<SendBack>();
  send.ball = &rb;
  send.to = Vec3(0, kBallRadius, 0);
  rt.step(5);
  for (int shot = 1; shot <= 2; ++shot) {
    rb.add_impulse({0, 0, 6 * kBallMass});
    ASSERT_TRUE(rt.run_until([&] { return rb.is_sleeping(); }, 3.0));
    EXPECT_EQ(entries(out).size(), static_cast<std::size_t>(shot));
    EXPECT_EQ(rb.transform().position(), Vec3(0, kBallRadius, 0));
    EXPECT_EQ(rb.velocity(), Vec3(0));
    rt.step(3);
  }

  // Resting inside a trigger: one report, however long it stays.
  Object& cup = trigger("cup", {5, 0.1f, 5}, {1, 0.2f, 1});
  rb.transform().set_position({5, kBallRadius, 5});
  rb.wake_up();
  rt.run_for(2.0);
  EXPECT_TRUE(rb.is_sleeping());
  EXPECT_EQ(entries(cup), Names{"ball"});
}

TEST_F(PhysicsTest, DisabledCollidersNeitherCollideNorReport) {
  floor();
  Object& wall = box("wall", {0, 0.5f, 1}, {4, 1, 0.1f});
  Object& gate = trigger("gate", {0, 0.5f, 3}, {4, 1, 0.5f});
  wall.get_component<BoxCollider>()->set_enabled(false);
  gate.get_component<BoxCollider>()->set_enabled(false);
  Rigidbody& rb = ball({0, kBallRadius, 0});
  rt.step(5);
  rb.set_velocity({0, 0, 6});
  rt.run_for(1.5);
  EXPECT_GT(rb.transform().position().z, 3.5f) << "went through the disabled wall";
  EXPECT_TRUE(entries(gate).empty());
  EXPECT_TRUE(entries(rb).empty());

  // Enabled again while the ball is inside: that is an entry.
  rb.transform().set_position({0, kBallRadius, 3});
  rb.sleep();
  rt.step(2);
  gate.get_component<BoxCollider>()->set_enabled(true);
  rt.step(2);
  EXPECT_EQ(entries(gate), Names{"ball"});
}

// What the hole does: the ball stops, loses its collider and is put on the cup; it must stay
// there, neither falling nor touching anything.
TEST_F(PhysicsTest, ABallWithoutColliderPutToSleepStaysWhereItIsPut) {
  floor();
  Object& blocker = box("blocker", {3, 0.3f, 3}, {1, 1, 1});
  Rigidbody& rb = ball({0, kBallRadius, 0});
  rt.step(5);
  rb.set_velocity({0, 0, 2});
  rt.step(3);
  rb.sleep();
  rb.object().get_component<SphereCollider>()->set_enabled(false);
  rb.transform().set_position({3, 0.3f, 3});  // inside the blocker
  rt.run_for(3.0);
  EXPECT_EQ(rb.transform().position(), Vec3(3, 0.3f, 3));
  EXPECT_EQ(rb.velocity(), Vec3(0));
  EXPECT_TRUE(entries(rb).empty());
  auto hit = world.raycast({{3, 5, 3}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &blocker) << "the ball is no longer hit by rays";
}

}  // namespace
}  // namespace physics_test
