// The ball templates and the course templates as built objects: what they carry and how the ball
// rolls on them.
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/line_renderer.h"
#include "scenes/levels.h"
#include "harness/solver.h"
#include "scripts/play/BallControl.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using platform::Vec3;

// A straight, flat fairway of `pieces` floors laid end to end along +z, each `length` long.
scenes::LevelFile straight_course(int pieces, float length) {
  json doc = json::parse(R"({
    "shotCount": 3, "levelreward": 10,
    "course": {"floors": [], "outOfBounds": {"center": [0, -1.2, 20], "size": [30, 1, 200]},
               "cup": {"position": [1.5, 0, -1.5]}},
    "scenery": {"ground": {"y": -2, "size": [40, 200]}}
  })");
  for (int i = 0; i < pieces; ++i) {
    const float z0 = -2 + length * static_cast<float>(i), z1 = z0 + length;
    doc["course"]["floors"].push_back(
        {{"points", {{-2, 0, z0}, {2, 0, z0}, {2, 0, z1}, {-2, 0, z1}}}, {"walls", json::array({1, 3})}});
  }
  return scenes::parse_level(doc, "straight.json");
}

struct Roll {
  float cross_seconds = -1;  // until the ball passed `mark` along +z
  float slow_seconds = -1;   // until its speed fell below 0.1
  float rest_seconds = -1;   // until it read at rest as the ball's own test sees it
  float distance = 0;
  float highest_hop = 0;     // above its resting height while rolling
};

// A full-power shot: the drag reaches MaxForce / forceModifier and the power MaxForce, so the
// impulse is their product along the heading (times `share` for a softer one).
Roll full_power_roll(const scenes::LevelFile& course, const platform::Template& ball_template, float mark,
                     float share = 1) {
  platform::HeadlessRuntime rt;
  platform::Engine& e = rt.engine();
  e.instantiate(scenes::course_template(course, scenes::CourseParts::physics), Vec3(0));
  platform::Object& ball = e.instantiate(ball_template, scenes::kBallSpawnPos);
  rt.run_for(0.5);
  auto& control = *ball.get_component<game::BallControl>();
  auto& body = *ball.get_component<platform::Rigidbody>();
  const Vec3 start = ball.transform().position();
  body.add_impulse({0, 0, share * control.MaxForce * control.MaxForce / control.forceModifier});
  Roll r;
  for (int frame = 1; frame < 60 * 30; ++frame) {
    rt.step();
    const float t = static_cast<float>(frame) / 60.0f;
    const Vec3 p = ball.transform().position();
    const Vec3 v = body.velocity();
    r.highest_hop = std::max(r.highest_hop, p.y - start.y);
    if (r.cross_seconds < 0 && p.z - start.z >= mark) r.cross_seconds = t;
    if (r.slow_seconds < 0 && glm::length(v) < 0.1f) r.slow_seconds = t;
    if (glm::dot(v, v) < game::BallControl::kRestSqrSpeed) {
      r.rest_seconds = t;
      r.distance = p.z - start.z;
      break;
    }
  }
  return r;
}

TEST(BallTemplates, EveryBallIsBuiltReadyToBeStruck) {
  const auto files = scenes::read_ball_file(scenes::assets_dir() / "balls.json");
  const auto templates = scenes::load_balls();
  ASSERT_EQ(files.size(), templates.size());
  for (std::size_t i = 0; i < templates.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    platform::HeadlessRuntime rt;
    platform::Object& ball = rt.engine().instantiate(templates[i], scenes::kBallSpawnPos);
    rt.step();
    EXPECT_TRUE(ball.compare_tag("Player"));
    const auto* body = ball.get_component<platform::Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->mass(), files[i].mass);
    EXPECT_TRUE(body->continuous_collision());
    const auto* sphere = ball.get_component<platform::SphereCollider>();
    ASSERT_TRUE(sphere);
    EXPECT_FLOAT_EQ(sphere->radius(), scenes::kBallRadius);
    const auto* control = ball.get_component<game::BallControl>();
    ASSERT_TRUE(control);
    EXPECT_FLOAT_EQ(control->MaxForce, files[i].MaxForce);
    EXPECT_FLOAT_EQ(control->forceModifier, files[i].forceModifier);
    EXPECT_EQ(control->rayLayer, scenes::kAimMask);
    EXPECT_EQ(control->rgBody.get(), body);
    // The aim lines wait for a press; the marker shows at rest and the trail only while rolling.
    for (const auto* line : {control->lineRenderer.get(), control->lineRenderer1.get(), control->forwardRenderer.get()}) {
      ASSERT_TRUE(line);
      EXPECT_FALSE(line->enabled());
      EXPECT_TRUE(line->transform().is_child_of(ball.transform()));
    }
    ASSERT_TRUE(control->areaAffector && control->trail && control->canvas);
    EXPECT_TRUE(control->areaAffector->active_self());
    EXPECT_FALSE(control->trail->active_self());
    EXPECT_TRUE(control->canvas->active_self());
  }
}

TEST(BallTemplates, AFullPowerShotCrossesTheLongestCourseAndTheBallStopsSoonAfter) {
  float longest = 0;
  for (const auto& level : scenes::read_level_files())
    longest = std::max(longest, harness::CourseDistance(level).at(scenes::kBallSpawnPos));
  ASSERT_GT(longest, 20.0f);
  const auto course = straight_course(1, 60);
  const auto balls = scenes::load_balls();
  for (std::size_t i = 0; i < balls.size(); ++i) {
    SCOPED_TRACE(i);
    const Roll r = full_power_roll(course, balls[i], longest);
    ASSERT_GT(r.rest_seconds, 0) << "still rolling after 30 s";
    EXPECT_GT(r.cross_seconds, 0) << "stopped after " << r.distance << " of " << longest << " units";
    EXPECT_LT(r.cross_seconds, 6.0f);
    EXPECT_LT(r.rest_seconds - r.slow_seconds, 0.5f);
    EXPECT_LT(r.highest_hop, 0.02f);
  }
}

TEST(CourseTemplates, TheBallRunsOverTheSeamsBetweenFloorsWithoutHopping) {
  const Roll one = full_power_roll(straight_course(1, 60), scenes::load_balls()[0], 1);
  const Roll pieces = full_power_roll(straight_course(12, 5), scenes::load_balls()[0], 1);
  EXPECT_LT(pieces.highest_hop, 0.06f);
  EXPECT_NEAR(pieces.distance, one.distance, one.distance * 0.05f);
}

TEST(CourseTemplates, SandStopsTheBallShortAndIceLetsItRunOn) {
  // The tee on turf, then 90 units of the surface under test, in one fairway mesh.
  const auto roll_on = [](const char* surface) {
    json doc = json::parse(R"({
      "shotCount": 3, "levelreward": 10,
      "course": {"floors": [{"points": [[-2, 0, -2], [2, 0, -2], [2, 0, 1], [-2, 0, 1]], "walls": [0, 1, 3]},
                            {"points": [[-2, 0, 1], [2, 0, 1], [2, 0, 90], [-2, 0, 90]], "walls": [1, 2, 3]}],
                 "outOfBounds": {"center": [0, -1.2, 40], "size": [30, 1, 200]},
                 "cup": {"position": [1.5, 0, -1.5]}},
      "scenery": {"ground": {"y": -2, "size": [40, 200]}}
    })");
    doc["course"]["floors"][1]["surface"] = surface;
    return full_power_roll(scenes::parse_level(doc, "surface.json"), scenes::load_balls()[0], 1, 0.3f);
  };
  const Roll turf = roll_on("turf"), sand = roll_on("sand"), ice = roll_on("ice");
  ASSERT_GT(turf.rest_seconds, 0);
  ASSERT_GT(sand.rest_seconds, 0);
  ASSERT_GT(ice.rest_seconds, 0);
  EXPECT_LT(sand.distance, turf.distance * 0.5f);
  EXPECT_GT(ice.distance, turf.distance * 2.0f);
  EXPECT_LT(ice.highest_hop, 0.02f);  // onto the patch and along it without a hop at the seam
}

TEST(CourseTemplates, ABumperKicksTheBallBackFasterThanItCameWhereAWallSlowsIt) {
  // A post straight ahead of the tee: how fast the ball meets it and the fastest it comes away.
  const auto bounce_off = [](const char* member, json post) {
    json doc = json::parse(R"({
      "shotCount": 3, "levelreward": 10,
      "course": {"floors": [{"points": [[-2, 0, -2], [2, 0, -2], [2, 0, 30], [-2, 0, 30]]}],
                 "outOfBounds": {"center": [0, -1.2, 10], "size": [30, 1, 100]},
                 "cup": {"position": [1.5, 0, -1.5]}},
      "scenery": {"ground": {"y": -2, "size": [40, 100]}}
    })");
    doc["course"][member] = json::array({post});
    platform::HeadlessRuntime rt;
    platform::Engine& e = rt.engine();
    e.instantiate(scenes::course_template(scenes::parse_level(doc, "post.json"), scenes::CourseParts::physics), Vec3(0));
    platform::Object& ball = e.instantiate(scenes::load_balls()[0], scenes::kBallSpawnPos);
    rt.run_for(0.5);
    auto& body = *ball.get_component<platform::Rigidbody>();
    body.add_impulse({0, 0, 16});
    float towards = 0, away = 0;
    for (int frame = 0; frame < 60 * 4; ++frame) {
      rt.step();
      const float vz = body.velocity().z;
      if (away == 0 && vz > 0) towards = vz;  // as it meets the post
      if (vz < 0) away = std::max(away, -vz);
    }
    return std::pair{towards, away};
  };
  const auto [to_bumper, off_bumper] = bounce_off("bumpers", {{"center", {0, 0, 4}}, {"radius", 0.4}});
  const auto [to_wall, off_wall] = bounce_off("blocks", {{"center", {0, 0.2, 4}}, {"size", {0.8, 0.4, 0.8}}});
  ASSERT_GT(to_bumper, 1.0f);
  EXPECT_GT(off_bumper, to_bumper * 1.1f);
  EXPECT_GT(off_wall, 0.0f);
  EXPECT_LT(off_wall, to_wall * 0.8f);
}

TEST(CourseTemplates, TheTouchRayAimsOnAPlaneThatTheBallFallsThrough) {
  // Level 3 climbs a ramp to a green at 0.6.
  const auto level = scenes::read_level_file(scenes::level_path(scenes::assets_dir(), 2));
  platform::HeadlessRuntime rt;
  platform::Engine& e = rt.engine();
  e.instantiate(scenes::course_template(level, scenes::CourseParts::physics), Vec3(0));
  platform::Object& ball = e.instantiate(scenes::load_balls()[0], Vec3(6, 1, 3));
  auto& physics = platform::PhysicsWorld::of(e);
  const auto down = [&](float x, float z) {
    return physics.raycast({{x, 10, z}, {0, -1, 0}}, 100, scenes::kAimMask);
  };
  for (const auto& [x, z] : {std::pair{6.0f, 3.0f}, std::pair{0.0f, 12.0f}, std::pair{0.0f, 0.0f}}) {
    const auto hit = down(x, z);
    ASSERT_TRUE(hit) << x << ", " << z;
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f) << x << ", " << z;
  }
  // Beside the fairway the ball drops through the aim plane into the out-of-bounds volume.
  rt.run_for(1.0);
  EXPECT_LT(ball.transform().position().y, -0.7f);
  // On the raised green a ray without the aim mask meets the green itself.
  const auto green = physics.raycast({{0, 10, 12}, {0, -1, 0}}, 100);
  ASSERT_TRUE(green);
  EXPECT_NEAR(green->point.y, 0.6f, 1e-3f);
}

}  // namespace
