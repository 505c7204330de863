// The desktop front end's parts that need no window: the geometry of ribbons and particles, the
// noise texture, the frame figures, and the real-clock frame the loop drives the engine with.
#include "platform/desktop/window/frame_stats.h"
#include "platform/desktop/scene3d/sprite_geometry.h"
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using namespace platform;
using namespace platform::desktop;

// The two edge points of ribbon row k (vertex order: l0 r0 l1, r0 r1 l1 per segment).
std::pair<Vec3, Vec3> row(const std::vector<SpriteVertex>& v, std::size_t k) {
  // Only the first row has its points at 0 and 1. Later rows are read from the end of the segment
  // before them, l1 at offset 2 and r1 at offset 4: row 2 starts from vertex 6 and takes 8 and 10.
  if (k == 0) return {v[0].position, v[1].position};
  const std::size_t seg = (k - 1) * 6;
  return {v[seg + 2].position, v[seg + 4].position};
}

TEST(Ribbon, LiesAcrossTheLineFacingTheEyeAtEachPointsWidth) {
  const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const std::vector<float> widths = {0.4f, 0.2f, 0.1f};
  const std::vector<Color> colors(3, colors::white);
  struct Case {
    Vec3 eye;
    Vec3 across;  // the axis the width must lie on
  };
  // The line runs along x. Seen from above its width must lie along z, and seen from -z along y:
  // across both the line and the view.
  for (const Case& c : {Case{{1, 10, 0}, {0, 0, 1}}, Case{{1, 0, -10}, {0, 1, 0}}}) {
    std::vector<SpriteVertex> out;
    append_ribbon(out, points, widths, colors, c.eye);
    ASSERT_EQ(out.size(), 12u);  // two triangles per segment
    for (std::size_t k = 0; k < 3; ++k) {
      const auto [l, r] = row(out, k);
      const Vec3 span = l - r;
      EXPECT_NEAR(glm::length(span), widths[k], 1e-5f) << "point " << k;
      // The absolute value accepts either side as the left one.
      EXPECT_NEAR(std::abs(glm::dot(glm::normalize(span), c.across)), 1.0f, 1e-4f) << "point " << k;
      EXPECT_NEAR(glm::length((l + r) * 0.5f - points[k]), 0.0f, 1e-5f);
    }
  }
}

// One point makes no segment, and points in the same place give no direction to lay a width
// across. Both calls append to the same list, so it must stay empty through both.
TEST(Ribbon, NothingForTooFewOrCoincidentPoints) {
  std::vector<SpriteVertex> out;
  const std::vector<Color> colors(3, colors::white);
  const std::vector<float> widths(3, 0.1f);
  append_ribbon(out, std::vector<Vec3>{{1, 2, 3}}, widths, colors, {0, 5, 0});
  append_ribbon(out, std::vector<Vec3>(3, Vec3(1, 2, 3)), widths, colors, {0, 5, 0});
  EXPECT_TRUE(out.empty());
}

// The runtime comes first because `e` refers to the engine inside it.
struct Scene {
  HeadlessRuntime runtime;
  Engine& e = runtime.engine();
};

TEST(Ribbon, LineRendererInLocalSpaceFollowsItsObjectAndTintsByMaterial) {
  Scene s;
  Object& o = s.e.create_object("aim");
  o.transform().set_position({5, 0, 0});
  // Doubles the local point (0, 0, 1) to z = 2, and the object's position then moves it to (5, 0,
  // 2).
  o.transform().set_local_scale(Vec3(2));
  auto& line = o.add_component<LineRenderer>();
  line.use_world_space = false;
  line.set_positions({{0, 0, 0}, {0, 0, 1}});
  line.start_width = 0.2f;
  line.end_width = 0.1f;
  line.start_color = {1, 0, 0, 1};
  line.end_color = {0, 0, 1, 1};
  line.material.color = {0.5f, 1, 1, 0.5f};
  std::vector<SpriteVertex> out;
  append_line(out, line, {5, 10, 1});
  ASSERT_EQ(out.size(), 6u);
  const auto [l0, r0] = row(out, 0);
  const auto [l1, r1] = row(out, 1);
  EXPECT_NEAR(glm::length((l1 + r1) * 0.5f - Vec3(5, 0, 2)), 0.0f, 1e-5f);  // scaled by the transform
  EXPECT_NEAR(glm::length(l0 - r0), 0.2f, 1e-5f);  // widths are not
  EXPECT_NEAR(glm::length(l1 - r1), 0.1f, 1e-5f);
  // Vertex colour times material colour, channel by channel: (1, 0, 0, 1) * (0.5, 1, 1, 0.5) =
  // (0.5, 0, 0, 0.5).
  EXPECT_EQ(out[0].color, Color(0.5f, 0, 0, 0.5f));
  EXPECT_EQ(out[2].color, Color(0, 0, 1, 0.5f));

  line.set_enabled(false);
  // append_line adds to what is there, so the earlier six vertices must go first.
  out.clear();
  append_line(out, line, {5, 10, 1});
  EXPECT_TRUE(out.empty());
}

TEST(Ribbon, TrailThinsAndFadesTowardsItsOldestPointAndEndsAtTheObject) {
  Scene s;
  Object& ball = s.e.create_object("ball");
  auto& trail = ball.add_component<TrailRenderer>();
  trail.time = 1.0f;
  trail.min_vertex_distance = 0.01f;
  trail.start_width = 0.3f;
  trail.end_width = 0.0f;
  trail.start_color = {1, 1, 1, 1};
  trail.end_color = {1, 1, 1, 0};
  // Each move of 0.1 is well over min_vertex_distance, so a step can lay a new point. The ball
  // ends at z = 2.9, short of the head used below.
  for (int i = 0; i < 30; ++i) {
    ball.transform().set_position({0, 0, 0.1f * static_cast<float>(i)});
    s.runtime.step();
  }
  const double now = s.e.time().time();
  const Vec3 head(0, 0, 3.5f);  // the object has moved on since the last point was laid
  std::vector<SpriteVertex> out;
  append_trail(out, trail, now, head, {2, 5, 1});
  ASSERT_GE(out.size(), 12u);
  // Six vertices a segment and one more row than segments: 12 vertices are 3 rows.
  const std::size_t rows = out.size() / 6 + 1;
  const auto [hl, hr] = row(out, rows - 1);
  EXPECT_NEAR(glm::length((hl + hr) * 0.5f - head), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(hl - hr), 0.3f, 1e-4f);
  // Rows run from the oldest point to the object, so width and alpha may only grow; 1e-5 allows
  // for rounding.
  float last_width = 0, last_alpha = 0;
  for (std::size_t k = 0; k < rows; ++k) {
    const auto [l, r] = row(out, k);
    const float width = glm::length(l - r);
    const float alpha = k == 0 ? out[0].color.a : out[(k - 1) * 6 + 2].color.a;
    EXPECT_GE(width + 1e-5f, last_width) << "row " << k;
    EXPECT_GE(alpha + 1e-5f, last_alpha) << "row " << k;
    last_width = width;
    last_alpha = alpha;
  }
}

// The Scene base is built before the members, so add() can already use `e`. `ps` must stay
// declared before `o`, which is taken from it.
struct Fx : Scene {
  ParticleSystem& ps;
  Object& o;
  explicit Fx(const ParticleEmission& em) : ps(add(em)), o(ps.object()) {}
  ParticleSystem& add(const ParticleEmission& em) {
    Object& obj = e.create_object("fx");
    // Kept inactive until the emission is set; otherwise the system would start playing with its
    // default settings.
    obj.set_active(false);
    auto& p = obj.add_component<ParticleSystem>();
    p.emission = em;
    obj.set_active(true);  // plays on enable
    return p;
  }
  std::vector<Particle> now() const {
    return live_particles(ps, o.transform().position(), o.transform().rotation());
  }
};

// With no looping and a rate of 0 the burst is the only source, so tests can expect exactly n
// particles. Alpha runs from 1 to 0 over the lifetime.
ParticleEmission burst(int n, float lifetime) {
  ParticleEmission em;
  em.looping = false;
  em.duration = 1;
  em.burst_count = n;
  em.rate_over_time = 0;
  em.start_lifetime = lifetime;
  em.start_speed = 4;
  em.cone_angle = 30;
  em.start_color = {1, 0.8f, 0.2f, 1};
  em.end_color = {1, 1, 1, 0};
  return em;
}

TEST(Particles, BurstLeavesAlongTheForwardAxisWithinItsConeAndDiesAfterItsLifetime) {
  Fx fx(burst(60, 1.0f));
  fx.o.transform().set_position({1, 2, 3});
  // The second vector is the up hint; it must not be parallel to the forward direction, which is
  // already up here.
  fx.o.transform().set_rotation(quat_look_rotation(vec_up(), {0, 0, 1}));  // forward is up
  fx.runtime.run_for(0.5);
  const auto live = fx.now();
  ASSERT_EQ(live.size(), 60u);
  for (const Particle& p : live) {
    const Vec3 d = p.position - Vec3(1, 2, 3);
    ASSERT_GT(glm::length(d), 0.5f);
    // Half a degree over the cone angle is allowed for rounding.
    EXPECT_LE(angle_between(d, vec_up()), 30.0f + 0.5f);
    EXPECT_GT(p.color.a, 0.0f);
    EXPECT_LT(p.color.a, 1.0f);  // half way through its life, half faded
  }
  // 1.1 s in all, past the 1 s lifetime.
  fx.runtime.run_for(0.6);
  EXPECT_TRUE(fx.now().empty());
}

TEST(Particles, SameSeedSameSparksAndGravityPullsThemDown) {
  ParticleEmission em = burst(20, 2.0f);
  Fx a(em), b(em);
  em.seed = 99;
  Fx c(em);
  // Gravity is compared with `a` particle by particle, so this seed has to give the same spread as
  // the one `a` was left with.
  em.seed = 1;
  em.gravity = 1;
  Fx g(em);
  for (Fx* f : {&a, &b, &c, &g}) f->runtime.run_for(0.5);
  const auto pa = a.now(), pb = b.now(), pc = c.now(), pg = g.now();
  ASSERT_EQ(pa.size(), 20u);
  ASSERT_EQ(pg.size(), 20u);
  bool differs = false;
  for (std::size_t i = 0; i < pa.size(); ++i) {
    EXPECT_EQ(pa[i].position, pb[i].position);
    differs = differs || glm::length(pa[i].position - pc[i].position) > 1e-3f;
    // After 0.5 s the fall is 0.5 * 9.81 * 0.25 = 1.23; at least 90% of it, about 1.10, must show.
    EXPECT_LT(pg[i].position.y, pa[i].position.y - 0.5f * 9.81f * 0.25f * 0.9f);
  }
  EXPECT_TRUE(differs);
}

TEST(Particles, StreamKeepsALifetimesWorthAndStopsEmittingWhenStopped) {
  ParticleEmission em;
  em.looping = true;
  em.rate_over_time = 20;
  em.start_lifetime = 0.5f;
  em.max_particles = 1000;
  Fx fx(em);
  fx.runtime.run_for(3.0);
  // 20 a second, each living 0.5 s, keeps about 10 alive.
  EXPECT_NEAR(static_cast<double>(fx.now().size()), 10.0, 1.0);
  fx.ps.stop();
  fx.runtime.run_for(0.25);
  // Half a lifetime after the stop about 5 are left; 0.3 s later, at 0.55 s, the last one has
  // died.
  EXPECT_LT(fx.now().size(), 7u);
  fx.runtime.run_for(0.3);
  EXPECT_TRUE(fx.now().empty());

  // Below the 10 that the rate would keep alive, so the cap decides the count.
  em.max_particles = 4;
  Fx capped(em);
  capped.runtime.run_for(3.0);
  EXPECT_EQ(capped.now().size(), 4u);
}

TEST(FrameStats, PercentilesInterpolateAndMarkedFramesCountApart) {
  const std::vector<double> v = {5, 1, 4, 2, 3};
  EXPECT_DOUBLE_EQ(percentile(v, 0.5), 3);
  // Sorted, the values are 1 to 5 and the rank is 0.95 * 4 = 3.8, which lies 0.8 of the way from 4
  // to 5.
  EXPECT_DOUBLE_EQ(percentile(v, 0.95), 4.8);
  EXPECT_DOUBLE_EQ(percentile(v, 0), 1);
  EXPECT_DOUBLE_EQ(percentile(std::vector<double>{}, 0.5), 0);

  FrameStats stats;
  // Seconds go in, the interval first and then the work; the figures come out in milliseconds. Ten
  // frames of 10 ms outnumber four of 20 ms, so the overall median stays 10, while the marked ones
  // alone give 20 ms and 50 fps.
  for (int i = 0; i < 10; ++i) stats.add(0.010, 0.005);
  stats.set_marked(true);
  for (int i = 0; i < 4; ++i) stats.add(0.020, 0.015);
  const FrameFigures all = stats.figures(), marked = stats.figures(true);
  EXPECT_EQ(all.frames, 14u);
  EXPECT_NEAR(all.interval_median_ms, 10, 1e-9);
  EXPECT_EQ(marked.frames, 4u);
  EXPECT_NEAR(marked.interval_median_ms, 20, 1e-9);
  EXPECT_NEAR(marked.work_p95_ms, 15, 1e-9);
  EXPECT_NEAR(marked.fps, 50, 1e-9);
  ASSERT_TRUE(all.resident_mib.has_value());
  EXPECT_GT(*all.resident_mib, 1.0);

  // The marked frames' memory is read as they end, not when the figures are asked for.
  stats.set_marked(false);
  std::vector<unsigned char> later(64u << 20);
  // One write in every 4096 bytes makes the 64 MiB count as resident memory.
  for (std::size_t i = 0; i < later.size(); i += 4096) later[i] = static_cast<unsigned char>(i >> 12);
  volatile unsigned char touched = later[later.size() / 2];
  (void)touched;
  // `later` is still alive here, so the overall figure includes it. The marked figure must lack
  // it, and half its size is the margin.
  const FrameFigures after = stats.figures(), rolled = stats.figures(true);
  ASSERT_TRUE(after.resident_mib && rolled.resident_mib);
  EXPECT_LT(*rolled.resident_mib, *after.resident_mib - 32);
}

TEST(FrameStats, ProcessAgeIsPlausible) {
  const auto a = process_age_seconds();
  ASSERT_TRUE(a.has_value());
  EXPECT_GT(*a, 0.0);
  // An hour is far beyond a test run, so a wrong unit or starting point would show.
  EXPECT_LT(*a, 3600.0);
}

// The windowed loop drives the engine from a real clock through HeadlessRuntime::advance.
TEST(RealClockFrames, AdvanceMovesTimeByTheIntervalAndFixedStepsFollow) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  // A first frame before the baseline, so that the differences below cover the advance() calls
  // alone.
  rt.step();
  const double t0 = e.time().unscaled_time();
  const auto fixed0 = e.time().fixed_step_count();
  rt.advance(0.05);
  EXPECT_NEAR(e.time().unscaled_time() - t0, 0.05, 1e-9);
  EXPECT_NEAR(rt.now() - t0, 0.05, 1e-9);
  rt.advance(0.07);  // 0.05 + 0.07 = 0.12 s after t0: 6 fixed steps of 0.02 s owed in total
  // One step either way is allowed, for time already left over at the baseline and for rounding.
  EXPECT_NEAR(static_cast<double>(e.time().fixed_step_count() - fixed0), 6.0, 1.0);
  const double t1 = rt.now();
  rt.advance(-1);  // a clock that went backwards still makes a frame, without going back
  EXPECT_GE(rt.now(), t1);
  // The first step and three advances, the negative one included.
  EXPECT_EQ(rt.frames_run(), 4u);
  rt.step();
  // step() goes back to its own fixed length, whatever intervals advance() was given.
  EXPECT_NEAR(rt.now() - t1, rt.frame_step(), 1e-9);
}

}  // namespace
