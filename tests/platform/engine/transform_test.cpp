/*
 * Checks world and local poses, reparenting, rotation spaces and inherited visibility on small
 * object trees. The expected vectors can be worked out by hand from quarter turns and whole-number
 * offsets. No frame is stepped, so each change has to show as soon as the call returns.
 */
#include "platform/engine/headless.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Compares with a tolerance, since rotations leave small rounding errors in the floats.
void expect_near(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public testing::Test {
 protected:
  HeadlessRuntime rt;
  Engine& e = rt.engine();
};

TEST_F(TransformTest, ChildFollowsParentAndInverseTransformRoundTrips) {
  auto& parent = e.create_object("parent");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_euler_angles({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  auto& child = e.create_object("child", &parent);
  child.transform().set_local_position({0, 0, 1});
  // Scale, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), the quarter turn about y
  // takes it to (2, 0, 0), and adding (10, 0, 0) gives (12, 0, 0).
  expect_near(child.transform().position(), {12, 0, 0});
  // A direction keeps unit length whatever the parent's scale.
  expect_near(child.transform().forward(), {1, 0, 0});
  const Vec3 world{3, -4, 7};
  expect_near(parent.transform().transform_point(parent.transform().inverse_transform_point(world)), world);
  expect_near(parent.transform().inverse_transform_point({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNot) {
  auto& a = e.create_object("a");
  a.transform().set_position({5, 5, 5});
  auto& b = e.create_object("b");
  b.transform().set_position({1, 0, 0});
  b.set_parent(&a);
  expect_near(b.transform().position(), {1, 0, 0});
  // The local position makes up for the new parent: (1, 0, 0) - (5, 5, 5) = (-4, -5, -5).
  expect_near(b.transform().local_position(), {-4, -5, -5});
  auto& c = e.create_object("c");
  c.transform().set_position({1, 0, 0});
  c.set_parent(&a, false);
  // With false the local position is kept, so the object moves by its parent's offset to (6, 5,
  // 5).
  expect_near(c.transform().position(), {6, 5, 5});
  EXPECT_EQ(a.transform().find("c"), &c.transform());
  // Builds the chain a, c, b, which the path lookup and the refused cycle below rely on.
  b.set_parent(&c);
  EXPECT_EQ(a.transform().find("c/b"), &b.transform());
  a.set_parent(&b);  // would be a cycle: refused
  EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(TransformTest, RotateInSelfAndWorldSpaceDiffer) {
  auto& self = e.create_object("self");
  auto& world = e.create_object("world");
  // Both start out facing world +x, so the two rotations differ only in the space of their axis.
  for (auto* o : {&self, &world}) o->transform().set_euler_angles({0, 90, 0});
  self.transform().rotate(vec_right(), 90, Space::self);
  world.transform().rotate(vec_right(), 90, Space::world);
  expect_near(self.transform().forward(), {0, -1, 0});   // pitched down about its own right axis
  expect_near(world.transform().forward(), {1, 0, 0});   // world x is its forward: no change
  expect_near(world.transform().up(), {0, 0, 1});
  self.transform().set_euler_angles({0, 0, 0});
  self.transform().rotate({0, 45, 0});
  expect_near(self.transform().euler_angles(), {0, 45, 0});
}

TEST_F(TransformTest, HidingAParentHidesTheSubtreeAndReparentingUpdatesIt) {
  auto& hidden = e.create_object("hidden");
  hidden.set_active(false);
  auto& o = e.create_object("o");
  auto& kid = e.create_object("kid", &o);
  EXPECT_TRUE(kid.active_in_hierarchy());
  o.set_parent(&hidden);
  EXPECT_FALSE(o.active_in_hierarchy());
  EXPECT_FALSE(kid.active_in_hierarchy());
  // A null parent makes it a root again. Its own flag was never cleared, so the subtree shows at
  // once.
  o.set_parent(nullptr);
  EXPECT_TRUE(kid.active_in_hierarchy());
}

}  // namespace
