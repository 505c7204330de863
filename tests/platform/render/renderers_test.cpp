/*
 * Checks the geometry and state that line, mesh, particle and trail components compute, using a
 * headless engine in place of a screen. Tests that need an engine create objects in a
 * HeadlessRuntime, add components and read the results back, while the mesh tests call Mesh
 * directly. Line points and material offsets can be read as soon as they are set; particle counts
 * and trail points build up as frames run, so there the order of setting fields, stepping and
 * reading matters.
 */
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(LineRenderer, LocalPointsFollowTheTransformWorldPointsDoNot) {
  HeadlessRuntime rt;
  Object& ball = rt.engine().create_object("ball");
  Object& aim = rt.engine().create_object("aim", &ball);
  aim.transform().set_local_position({0, 0.1f, 0});
  // Both renderers sit on the same object with the same two points, so a difference in their
  // output comes from use_world_space alone.
  auto& local = aim.add_component<LineRenderer>();
  local.use_world_space = false;
  local.set_positions({{0, 0, 0}, {0, 0, 2}});
  auto& world = aim.add_component<LineRenderer>();
  world.set_positions({{0, 0, 0}, {0, 0, 2}});

  ball.transform().set_position({5, 0, 1});
  ball.transform().set_euler_angles({0, 90, 0});  // forward turns to +x
  ball.transform().set_local_scale(Vec3(2));
  const auto pts = local.world_positions();
  ASSERT_EQ(pts.size(), 2u);
  // aim sits 0.1 above ball, and the scale of 2 doubles that to 0.2.
  EXPECT_LT(distance(pts[0], {5, 0.2f, 1}), 1e-5f);
  // Local z 2 is scaled to 4 and turned onto +x: 5 + 4 = 9.
  EXPECT_LT(distance(pts[1], {9, 0.2f, 1}), 1e-5f);
  EXPECT_EQ(world.world_positions()[1], Vec3(0, 0, 2));

  // The point is converted into ball's space, not aim's: its height 0.2 becomes 0.1 there, aim
  // adds its own 0.1, and the scale gives 2 * 0.2 = 0.4.
  local.set_position(1, ball.transform().inverse_transform_point({5, 0.2f, 3}));
  EXPECT_LT(distance(local.world_positions()[1], {5, 0.4f, 3}), 1e-5f) << "aim's own offset is added";
  EXPECT_THROW(local.set_position(2, {}), std::out_of_range);
  local.set_enabled(false);
  EXPECT_FALSE(local.visible());
}

TEST(Mesh, PrimitivesFaceOutwardAndFitTheUnitCube) {
  for (MeshShape shape : {MeshShape::box, MeshShape::sphere, MeshShape::cylinder, MeshShape::plane}) {
    const auto m = Mesh::primitive(shape);
    SCOPED_TRACE(static_cast<int>(shape));
    ASSERT_GT(m->triangle_count(), 0u);
    ASSERT_EQ(m->normals.size(), m->positions.size());
    ASSERT_EQ(m->uvs.size(), m->positions.size());
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                 c = m->positions[m->indices[t + 2]];
      // The cross product follows the order of the indices, so its sign against the stored normal
      // shows whether winding and normal agree.
      const Vec3 face = glm::cross(b - a, c - a);
      ASSERT_GT(glm::dot(face, m->normals[m->indices[t]]), 0) << "triangle " << t / 3 << " winds inwards";
      // The plane passes through the origin, which would make this product 0; the solids surround
      // the origin.
      if (shape != MeshShape::plane) {
        ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f), 0) << "triangle " << t / 3 << " faces the centre";
      }
    }
    const Vec3 expect_extents = shape == MeshShape::plane ? Vec3(0.5f, 0, 0.5f) : Vec3(0.5f);
    EXPECT_LT(distance(m->bounds.extents, expect_extents), 1e-5f);
    EXPECT_LT(glm::length(m->bounds.center), 1e-5f);
  }
}

TEST(Mesh, CourseMeshesAreCheckedWhereTheyAreBuilt) {
  // a ramp: two triangles facing up
  const auto m = Mesh::custom({{0, 0, 0}, {0, 1, 4}, {2, 1, 4}, {2, 0, 0}}, {0, 1, 2, 0, 2, 3});
  EXPECT_EQ(m->triangle_count(), 2u);
  // The first triangle's cross product is (0, 8, -2), about (0, 0.97, -0.24) once normalised.
  EXPECT_GT(m->normals[0].y, 0.9f);
  EXPECT_LT(m->normals[0].z, 0) << "the slope tilts the normal back";
  EXPECT_LT(distance(m->bounds.center, {1, 0.5f, 2}), 1e-6f);
  // Refused in turn: an index count that is no multiple of three, index 3 with only three
  // vertices, and a NaN coordinate.
  EXPECT_THROW(Mesh::custom({{0, 0, 0}, {1, 0, 0}}, {0, 1}), std::invalid_argument);
  EXPECT_THROW(Mesh::custom({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}), std::invalid_argument);
  EXPECT_THROW(Mesh::custom({{0, 0, 0}, {1, NAN, 0}, {0, 0, 1}}, {0, 1, 2}), std::invalid_argument);
}

TEST(Material, TextureOffsetsAreKeptPerPropertyAndPerRenderer) {
  HeadlessRuntime rt;
  Object& o = rt.engine().create_object("belt");
  auto& a = o.add_component<LineRenderer>();
  auto& b = o.add_component<MeshRenderer>(Mesh::box());
  a.material.set_texture_offset(Material::kMainTex, {-0.25f, 0});
  a.material.set_texture_offset("_BumpMap", {0, 3});
  EXPECT_EQ(a.material.main_texture_offset(), Vec2(-0.25f, 0));
  EXPECT_EQ(a.material.texture_offset("_BumpMap"), Vec2(0, 3));
  EXPECT_EQ(b.material.main_texture_offset(), Vec2(0)) << "materials are not shared";
}

TEST(ParticleSystem, PlaysWhenShownAndEndsAfterItsCycle) {
  HeadlessRuntime rt;
  Object& o = rt.engine().create_object("confetti");
  // Inactive while the fields are set, so play starts at set_active(true) with the one-shot
  // settings in place.
  o.set_active(false);
  auto& ps = o.add_component<ParticleSystem>();
  ps.emission.looping = false;
  ps.emission.duration = 1;
  ps.emission.start_lifetime = 0.5f;
  ps.emission.rate_over_time = 20;
  ps.emission.burst_count = 5;
  EXPECT_FALSE(ps.is_playing());

  o.set_active(true);
  EXPECT_TRUE(ps.is_playing());
  EXPECT_EQ(ps.play_count(), 1);
  rt.run_for(0.5);
  EXPECT_TRUE(ps.is_emitting());
  EXPECT_NEAR(ps.emitted_count(), 5 + 10, 1);
  // This reaches 1.2 s: emission ended at 1 s with 5 + 20 = 25, and the last particles live until
  // about 1.5 s.
  rt.run_for(0.7);
  EXPECT_FALSE(ps.is_emitting()) << "a one-shot emits for its duration";
  EXPECT_TRUE(ps.is_playing()) << "while its last particles live";
  EXPECT_EQ(ps.emitted_count(), 25);
  rt.run_for(0.4);
  EXPECT_FALSE(ps.is_playing());

  ps.play();
  rt.run_for(0.2);
  ps.stop();
  EXPECT_FALSE(ps.is_playing());
  EXPECT_GE(ps.stopped_for(), 0);
  rt.run_for(0.6);
  EXPECT_LT(ps.stopped_for(), 0) << "stopped particles die after their lifetime";
  EXPECT_EQ(ps.play_count(), 2);
}

TEST(TrailRenderer, LaysPointsAsItMovesAndForgetsOldOnes) {
  HeadlessRuntime rt;
  Object& ball = rt.engine().create_object("ball");
  auto& trail = ball.add_component<TrailRenderer>();
  trail.time = 0.5f;
  trail.min_vertex_distance = 0.1f;
  rt.step();
  ASSERT_EQ(trail.points().size(), 1u);
  rt.step();
  EXPECT_EQ(trail.points().size(), 1u) << "no point while standing still";
  for (int i = 1; i <= 10; ++i) {
    // Moves of 0.2 exceed the minimum of 0.1, so each frame adds a point: 1 + 10 = 11.
    ball.transform().set_position({0, 0, 0.2f * i});
    rt.step();
  }
  EXPECT_EQ(trail.points().size(), 11u);
  rt.run_for(0.6);
  ASSERT_EQ(trail.points().size(), 1u) << "at rest only the head is left: nothing to draw";
  EXPECT_EQ(trail.points().front().position, Vec3(0, 0, 2));
  // A move made while inactive must not leave a streak from z 2 to z 50, so the trail starts again
  // with one point.
  ball.set_active(false);
  ball.transform().set_position({0, 0, 50});
  ball.set_active(true);
  rt.step();
  ASSERT_EQ(trail.points().size(), 1u);
  EXPECT_EQ(trail.points().front().position, Vec3(0, 0, 50));
}
