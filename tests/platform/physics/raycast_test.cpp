/*
 * Checks ray queries, layer rules and rolling over a triangle mesh in scenes built with the
 * physics fixture. A ray returns the nearest collider that passes its layer mask, trigger flag and
 * maximum distance. Which layers collide is set on the world of one test, while layer names are
 * looked up without an engine. Tests that roll a ball let it settle for five steps before they set
 * its velocity.
 */
#include "physics_fixture.h"
#include "platform/device/log.h"
#include "platform/physics/layers.h"
#include "platform/physics/mesh_collider.h"

#include <cmath>

namespace physics_test {
namespace {

void expect_near(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(PhysicsTest, RaysHonourTheLayerMaskAndReportPointNormalAndDistance) {
  Object& ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
  ground.set_layer(Layers::kGround);
  Object& crate = box("crate", {0, 1, 0}, {1, 1, 1});  // Default layer, above the ground
  Object& ghost = box("ghost", {0, 3, 0}, {1, 1, 1});
  ghost.set_layer(Layers::kIgnoreRaycast);
  Object& zone = trigger("zone", {0, 4, 0}, {1, 1, 1});
  // The ray meets the top faces at distances 5.5 (zone), 6.5 (ghost), 8.5 (crate) and 10 (ground),
  // so each wider filter below uncovers the next collider up. No step is run first: new colliders
  // must be found at once.
  const Ray down{{0, 10, 0}, {0, -1, 0}};

  auto hit = world.raycast(down, INFINITY, Layers::bit(Layers::kGround));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &ground);
  expect_near(hit->point, {0, 0, 0});
  expect_near(hit->normal, {0, 1, 0});
  EXPECT_NEAR(hit->distance, 10, 1e-3f);
  EXPECT_EQ(hit->rigidbody, nullptr);

  hit = world.raycast(down);  // default mask: not "Ignore Raycast", no triggers
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &crate);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);
  hit = world.raycast(down, INFINITY, Layers::kAll);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &ghost);
  hit = world.raycast(down, INFINITY, Layers::kAll, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &zone);

  EXPECT_FALSE(world.raycast(down, 8.0f)) << "the crate is 8.5 away";
  EXPECT_FALSE(world.raycast({{0, 10, 0}, {0, 1, 0}}));
  EXPECT_FALSE(world.raycast(down, INFINITY, 0));

  // Moved and scaled colliders are seen at once; the normal is the face's, in the world.
  crate.transform().set_position({4, 1, 0});
  crate.transform().set_euler_angles({0, 0, 45});
  crate.transform().set_local_scale({2, 2, 2});
  hit = world.raycast({{10, 1, 0}, {-1, 0, 0}}, INFINITY, Layers::bit(Layers::kDefault));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &crate);
  // A cube of side 2 turned 45 degrees about z puts an edge at x = 4 + sqrt(2).
  EXPECT_NEAR(hit->point.x, 4 + std::sqrt(2.0f), 2e-3f);
  // Comes down right of the centre at x = 4, on the face that leans towards +x and +y. At z = 0.9
  // it hits just because the scale of 2 doubles the half depth from 0.5 to 1.
  hit = world.raycast({{4.5f, 10, 0.9f}, {0, -1, 0}}, INFINITY, Layers::bit(Layers::kDefault));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->normal.x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(hit->normal.y, std::sqrt(0.5f), 1e-3f);
}

TEST_F(PhysicsTest, RaysFindBallsAndTheirBodies) {
  floor();
  Rigidbody& rb = ball({2, kBallRadius, 0});
  auto hit = world.raycast({{2, 5, 0}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->rigidbody, &rb);
  EXPECT_EQ(hit->collider, rb.object().get_component<SphereCollider>());
  EXPECT_NEAR(hit->point.y, 2 * kBallRadius, 1e-3f);
}

TEST(Layers, NamesAndMasks) {
  EXPECT_EQ(Layers::name_to_layer("Default"), 0);
  EXPECT_EQ(Layers::name_to_layer("Ignore Raycast"), Layers::kIgnoreRaycast);
  EXPECT_EQ(Layers::layer_to_name(Layers::kGround), "Ground");
  EXPECT_EQ(Layers::name_to_layer("nothing"), -1);
  EXPECT_EQ(Layers::layer_to_name(32), "");
  ASSERT_TRUE(Layers::define(20, "Walls"));
  // The unknown name adds no bit to the mask and logs a warning. The capture is not cleared in
  // this test, so the count below is a minimum and not an exact number.
  EXPECT_EQ(Layers::mask({"Ground", "Walls", "nothing"}), Layers::bit(Layers::kGround) | Layers::bit(20));
  EXPECT_GE(log::count_containing("no layer is named \"nothing\"", log::Level::warning), 1u);
  EXPECT_FALSE(Layers::define(21, "Walls")) << "a name names one layer";
  EXPECT_FALSE(Layers::define(40, "Far"));
  EXPECT_EQ(Layers::name_to_layer("Walls"), 20);
}

TEST_F(PhysicsTest, LayersThatDoNotCollidePassThroughEachOther) {
  floor();
  Object& wall = box("wall", {0, 0.5f, 1}, {4, 1, 0.1f});
  wall.set_layer(20);
  Rigidbody& rb = ball({0, kBallRadius, 0});
  rb.object().set_layer(21);
  // The pair has no order: it is set as (20, 21) and read back as (21, 20). The floor is on
  // neither layer, so the ball still rolls on it.
  world.set_layers_collide(20, 21, false);
  EXPECT_FALSE(world.layers_collide(21, 20));
  rt.step(5);
  rb.set_velocity({0, 0, 4});
  rt.run_for(1.0);
  EXPECT_GT(rb.transform().position().z, 1.5f);

  // The ball is past the wall now and heads back. The wall's far face is at z = 1.05, so a ball of
  // radius 0.1 should stop with its centre near 1.15.
  world.set_layers_collide(20, 21, true);
  rb.set_velocity({0, 0, -4});
  rt.run_for(1.0);
  EXPECT_GT(rb.transform().position().z, 1.0f) << "stopped by the wall on the way back";
}

// A course floor of 2 x 8 quads, each split in two triangles, facing up.
std::shared_ptr<const TriangleMesh> grid_floor(int n, float cell) {
  std::vector<Vec3> v;
  std::vector<std::uint32_t> idx;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= 2; ++x) v.push_back({(x - 1) * cell, 0, z * cell});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < 2; ++x) {
      // Each row has three vertices, so a and b lie on the near row and c and d on the next. The
      // orders a, c, b and b, c, d make both normals point to +y. With n = 16 and cell = 0.5 that
      // is 51 vertices and 64 triangles over 8 units of z.
      const std::uint32_t a = z * 3 + x, b = a + 1, c = a + 3, d = a + 4;
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  return TriangleMesh::create(std::move(v), std::move(idx));
}

TEST_F(PhysicsTest, BallRollsSmoothlyOverAMeshCourseAndRaysHitIt) {
  Object& course = e.create_object("course");
  course.set_layer(Layers::kGround);
  course.transform().set_position({0, 1, 0});
  course.add_component<MeshCollider>().set_mesh(grid_floor(16, 0.5f));
  // Across row seams, diagonals, and the column of vertices at x = 0.
  Rigidbody& rb = ball({-0.3f, 1 + kBallRadius, 0.25f});
  rt.step(5);
  rb.set_velocity({1, 0, 3});
  // The course is flat, so vertical speed after settling comes from the seams. The condition
  // passed to run_until records the peak as well as telling when the ball sleeps.
  float worst_vertical = 0;
  ASSERT_TRUE(rt.run_until([&] {
    worst_vertical = std::max(worst_vertical, std::abs(rb.velocity().y));
    return rb.is_sleeping();
  }, 10.0));
  EXPECT_LT(worst_vertical, 0.03f) << "hopped over triangle seams";
  EXPECT_GT(rb.transform().position().x, 0.0f);
  EXPECT_GT(rb.transform().position().z, 1.5f);
  EXPECT_NEAR(rb.transform().position().y, 1 + kBallRadius, 2e-3f);

  auto hit = world.raycast({{0.3f, 5, 3.1f}, {0, -1, 0}}, INFINITY, Layers::bit(Layers::kGround));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->object(), &course);
  expect_near(hit->point, {0.3f, 1, 3.1f});
  expect_near(hit->normal, {0, 1, 0});
}

TEST(TriangleMesh, RefusesBrokenCourseData) {
  // Refused in turn: an index count that is not a multiple of three, an index past the last vertex
  // (2), and a coordinate that is not finite.
  EXPECT_THROW(TriangleMesh::create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}), std::invalid_argument);
  EXPECT_THROW(TriangleMesh::create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}), std::invalid_argument);
  EXPECT_THROW(TriangleMesh::create({{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}}, {0, 1, 2}), std::invalid_argument);
  EXPECT_EQ(TriangleMesh::create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1})->triangle_count(), 1u);
}

}  // namespace
}  // namespace physics_test
