/*
 * Pins the rotation convention and the geometry helpers to known results: angles in degrees, +z
 * forward and +y up. Rotations are mostly judged by where they send a vector, since different
 * angles can describe the same rotation.
 */
#include "platform/math/math.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
void expect_vec_near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerRoundTripsAndKeepsTheGameConvention) {
  // The angles come back in the range they went in, so 350 must not return as -10. Pitch stays
  // within 90 degrees of level (300 is -60), where the triple is unambiguous.
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {10, 200, 350}, {80, 15, 270}, {300, 45, 10}};
  for (const Vec3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    expect_vec_near(euler_from_quat(quat_from_euler(e)), e);
  }
  // yaw 90 turns forward (+z) to +x; pitch 90 turns it down
  expect_vec_near(quat_from_euler({0, 90, 0}) * vec_forward(), {1, 0, 0});
  expect_vec_near(quat_from_euler({90, 0, 0}) * vec_forward(), {0, -1, 0});
  // z is applied before x: roll then pitch moves up to a different place than pitch then roll
  expect_vec_near(quat_from_euler({90, 0, 90}) * vec_up(), {-1, 0, 0});
}

TEST(Math, EulerAtGimbalLockStillRebuildsTheSameRotation) {
  // At pitch 90, yaw and roll turn about the same line and just their difference counts: {90, 15,
  // 0} is this rotation too. Hence the rotations are compared, not the angles.
  const Quat q = quat_from_euler({90, 40, 25});
  const Quat back = quat_from_euler(euler_from_quat(q));
  EXPECT_LT(quat_angle(q, back), 0.05f);
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
  const Vec3 dir = glm::normalize(Vec3(1, -1, 2));
  expect_vec_near(quat_look_rotation(dir) * vec_forward(), dir);
  expect_vec_near(quat_look_rotation(Vec3(0, -1, 0)) * vec_forward(), {0, -1, 0});
}

TEST(Math, AnglesAndSteps) {
  // The short way from 350 to 10 passes through 0, giving 20 and not -340.
  EXPECT_FLOAT_EQ(delta_angle(350, 10), 20);
  EXPECT_FLOAT_EQ(delta_angle(10, 350), -20);
  EXPECT_NEAR(angle_between({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
  expect_vec_near(move_towards(Vec3(0), Vec3(10, 0, 0), 3), {3, 0, 0});
  expect_vec_near(move_towards(Vec3(0), Vec3(1, 0, 0), 3), {1, 0, 0});
}

TEST(Math, PlaneRaycastOnlyInFront) {
  const Plane ground = Plane::from_normal_point({0, 1, 0}, {0, 0.5f, 0});
  const auto hit = ground.raycast({{0, 5, 0}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(*hit, 4.5f, 1e-5);
  EXPECT_FALSE(ground.raycast({{0, 5, 0}, {0, 1, 0}}));
  EXPECT_FALSE(ground.raycast({{0, 5, 0}, {1, 0, 0}}));
}
