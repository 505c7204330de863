#include "tests/scripts/gameplay_fixture.h"

#include "content/sounds.h"

#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "scripts/play/CloseMsg.h"
#include "scripts/play/TimerScript.h"
#include "scripts/play/rotation.h"
#include "scripts/play/stop.h"
#include "scripts/play/texturesoffset.h"
#include "scripts/play/texturesoffset1.h"
#include "scripts/sound/soundManager1.h"

namespace {

using namespace gameplay_test;
using game::GameStatus;

constexpr int kLevel = 1;  // four shots

// The fairway ends one unit behind the tee: a shot backwards rolls off it.
CourseExtras short_fairway(std::function<void(Engine&, Object&, int)> add = {}) {
  // The ball starts near z = 0 and a shot at 180 degrees heads towards negative z, so objects
  // added between 0 and -1 are met before the edge.
  CourseExtras x;
  x.fairway_from = -1;
  x.fairway_to = 4;
  x.add = std::move(add);
  return x;
}

TEST(OutOfBounds, TheBallComesBackToWhereItWasStruckAndTheShotCounts) {
  Session s(course_content(short_fairway()));
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  const Vec3 struck = s.ball().transform().position();
  ASSERT_TRUE(done(s.shoot(180, 0.8f)));
  ASSERT_TRUE(done(s.wait_rest()));
  EXPECT_EQ(platform::log::count_containing("jdjd"), 1u);
  // Recorded one frame after the strike, so a hair along the shot.
  const Vec3 recorded = game::respwan::Instance->lastpos;
  EXPECT_LT(platform::distance(recorded, struck), 0.1f);
  EXPECT_LT(recorded.z, struck.z);
  EXPECT_LT(platform::distance(s.ball().transform().position(), recorded), 1e-3f);
  EXPECT_EQ(s.lm().shotCount, shots_of(kLevel) - 1);
  EXPECT_EQ(s.status(), GameStatus::Playing);
}

TEST(OutOfBounds, ACheckpointPassedOnTheWayIsWhereTheBallComesBack) {
  const Vec3 checkpoint{0, 0.3f, -0.5f};
  Session s(course_content(short_fairway([&](Engine& e, Object& root, int) {
    box(e, &root, "checkpoint", checkpoint, {12, 0.6f, 0.1f}, true).set_tag("position");
  })));
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  ASSERT_TRUE(done(s.shoot(180, 0.8f)));
  ASSERT_TRUE(s.rt.run_until([&] { return s.ball().isspwan; }, 2));
  EXPECT_EQ(s.ball().pos, checkpoint);
  ASSERT_TRUE(done(s.wait_rest()));
  EXPECT_EQ(platform::log::count_containing("jdjd"), 1u);
  // Put back at the checkpoint once; the pending checkpoint is used up.
  EXPECT_LT(platform::distance(s.ball().transform().position(), checkpoint), 0.05f);
  EXPECT_EQ(s.lm().shotCount, shots_of(kLevel) - 1);
  EXPECT_FALSE(s.ball().isspwan);

  // The next exit goes back to where that shot was struck: the checkpoint spot itself here, so
  // strike from a spot beside it.
  s.ball().transform().set_position({3, kSpawn.y, 1});
  s.rt.step();  // the view follows the ball before the finger goes down on it
  ASSERT_TRUE(done(s.wait_settled()));
  const Vec3 struck = s.ball().transform().position();
  ASSERT_TRUE(done(s.shoot(90, 1)));
  ASSERT_TRUE(done(s.wait_rest()));
  EXPECT_EQ(platform::log::count_containing("jdjd"), 2u);
  EXPECT_LT(platform::distance(s.ball().transform().position(), struck), 0.1f);
}

TEST(OutOfBounds, WithACheckpointPendingTheStrikeSpotWaits) {
  // The flags are set by hand, so no shot is needed. Isstart asks for the strike spot to be
  // recorded; while isspwan is true the request stays open and lastpos keeps its zero value. One
  // frame after isspwan is cleared the spot is recorded and the request is closed.
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  game::respwan& oob = *game::respwan::Instance;
  s.ball().isspwan = true;
  oob.Isstart = true;
  s.rt.step(3);
  EXPECT_TRUE(oob.Isstart);
  EXPECT_EQ(oob.lastpos, Vec3(0));
  s.ball().isspwan = false;
  s.rt.step();
  EXPECT_FALSE(oob.Isstart);
  EXPECT_LT(platform::distance(oob.lastpos, s.ball().transform().position()), 1e-4f);
}

TEST(TimerScript, ShowsMinutesAndSecondsRoundedUpToTheNextSecond) {
  const struct {
    float left;
    const char* text;
  } cases[] = {{0.2f, "00:01"}, {0, "00:01"}, {58.9f, "00:59"}, {59.5f, "01:00"}, {125.3f, "02:06"}, {-1, "00:00"}};
  for (const auto& c : cases) EXPECT_EQ(game::TimerScript::timer_text(c.left), c.text) << c.left;
}

CourseExtras timed(float seconds) {
  CourseExtras x;
  // The seconds are captured by value because the hook runs after this function has returned.
  x.add = [seconds](Engine&, Object& root, int) { root.add_component<game::TimerScript>().TimeLeft = seconds; };
  return x;
}

TEST(TimerScript, RunningOutFailsTheLevelOnceAndStops) {
  Session s(course_content(timed(1.5f)));
  s.play(kLevel);
  auto* timer = s.e.find_object_of_type<game::TimerScript>();
  ASSERT_TRUE(timer);
  ASSERT_TRUE(done(s.wait(0.5)));
  EXPECT_EQ(s.text(s.ui().timertex), "00:01");
  EXPECT_EQ(s.status(), GameStatus::Playing);
  ASSERT_TRUE(done(s.wait(1.1)));
  EXPECT_EQ(s.status(), GameStatus::Failed);
  EXPECT_TRUE(s.shown(s.ui().gamefailscreen));
  EXPECT_FALSE(timer->TimerOn);
  EXPECT_EQ(timer->TimeLeft, 0);
  ASSERT_TRUE(done(s.wait(2)));
  EXPECT_EQ(platform::log::count_containing("Time is UP!"), 1u);
  EXPECT_EQ(s.event_count("Level_failed_1"), 1u);
}

TEST(TimerScript, RunningOutAfterCompletionStillReportsTheFailure) {
  Session s(course_content(timed(1)));
  s.play(kLevel);
  s.ui().endcutscene();
  ASSERT_TRUE(done(s.wait(1.5)));
  EXPECT_EQ(s.status(), GameStatus::Complete);
  EXPECT_FALSE(s.shown(s.ui().gamefailscreen));
  EXPECT_EQ(s.event_count("Level_failed_2"), 1u);
}

platform::Collider& ball_collider(Session& s) { return *s.ball().object().get_component<platform::Collider>(); }

TEST(LevelEnd, PraisesByTheParityOfTheLevelAndHidesTheControls) {
  for (int level : {0, 1, 2, 5}) {
    SCOPED_TRACE(level);
    Session s;
    s.play(level);
    // Entering the end volume is dispatched by hand, so each level can be checked without having
    // to hole the ball.
    s.e.dispatch_trigger_enter(game::LevelEnd::instance->object(), ball_collider(s));
    game::soundManager1& music = *game::soundManager1::instance;
    EXPECT_EQ(s.shown(music.GoodJob1), level % 2 == 1);
    EXPECT_EQ(s.shown(music.GoodJob), level % 2 == 0);
    EXPECT_FALSE(s.shown(s.lm().gameui));
  }
}

TEST(Hole, TheBallDropsInStopsAndStartsTheEndSequence) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  ASSERT_TRUE(done(s.shoot(0, 1)));
  ASSERT_TRUE(s.rt.run_until([&] { return s.ball().iscomplete; }, 5));
  game::LevelEnd& end = *game::LevelEnd::instance;
  EXPECT_TRUE(s.shown(end.endcutscene));
  EXPECT_TRUE(s.shown(end.gloweffect));
  EXPECT_TRUE(s.shown(end.endparticles));
  EXPECT_FALSE(s.shown(s.ball().canvas));
  EXPECT_FALSE(ball_collider(s).enabled());
  EXPECT_TRUE(s.shown(game::soundManager1::instance->complete));
  EXPECT_EQ(platform::AudioSystem::of(s.e).starts_of_clip(content::clips::plink).size(), 1u);
  ASSERT_TRUE(done(s.wait_rest()));
  EXPECT_LT(platform::distance(s.ball().transform().position(), kHole), 1e-3f);
  EXPECT_EQ(s.lm().shotCount, shots_of(kLevel) - 1);
}

TEST(Destroyer, EnteringItFailsTheLevel) {
  Session s(course_content(short_fairway([](Engine& e, Object& root, int) {
    box(e, &root, "Destroyer", {0, 0.2f, -0.6f}, {12, 0.4f, 0.2f}, true);
  })));
  s.play(kLevel);
  ASSERT_TRUE(done(s.wait_settled()));
  ASSERT_TRUE(done(s.shoot(180, 0.8f)));
  ASSERT_TRUE(s.rt.run_until([&] { return s.status() == GameStatus::Failed; }, 3));
  EXPECT_TRUE(s.shown(s.ui().gamefailscreen));
}

TEST(CloseMsg, AMessageHidesAtTheFirstScheduledMomentAfterTwoEntries) {
  Session s(course_content({[](Engine& e, Object& root, int) {
    box(e, &root, "near miss", {0, 0, 6}, {2, 1, 2}, true).add_component<game::CloseMsg>();
  }}));
  s.play(kLevel);
  Object& volume = *s.e.find("near miss");
  game::soundManager1& music = *game::soundManager1::instance;
  s.e.dispatch_trigger_enter(volume, ball_collider(s));
  EXPECT_TRUE(s.shown(music.VeryClose1));  // odd level
  EXPECT_FALSE(s.shown(music.VeryClose));
  ASSERT_TRUE(done(s.wait(1)));
  s.e.dispatch_trigger_enter(volume, ball_collider(s));
  ASSERT_TRUE(done(s.wait(2.4)));
  EXPECT_TRUE(s.shown(music.VeryClose1));
  ASSERT_TRUE(done(s.wait(0.2)));
  EXPECT_FALSE(s.shown(music.VeryClose1));
}

TEST(CourseProps, SpinAndScrollWithScaledTime) {
  platform::HeadlessRuntime rt(0.02);
  Engine& e = rt.engine();
  Object& mill = e.create_object("mill");
  auto& spin = mill.add_component<game::rotation>();
  spin.Zxot = 30;
  spin.ratationspeed = 90;
  spin.cockwise = true;
  Object& water = e.create_object("water");
  auto& water_line = water.add_component<platform::LineRenderer>();
  water.add_component<game::texturesoffset>();
  Object& belt = e.create_object("belt");
  auto& belt_mesh = belt.add_component<platform::MeshRenderer>(platform::Mesh::box());
  belt.add_component<game::texturesoffset1>().scrollSpeed = 2;
  rt.run_for(5);
  // The expected values use the engine's own time, which need not be exactly 5 after whole steps.
  // At t = 5 the angle would be 30 - 450 = -420 and the offsets -2.5 and 10.
  const float t = static_cast<float>(e.time().time());
  EXPECT_NEAR(spin.Zxot, 30 - 90 * t, 1e-2f);  // not wrapped
  EXPECT_LT(platform::quat_angle(mill.transform().rotation(), platform::quat_from_euler({0, 0, spin.Zxot})), 1e-3f);
  EXPECT_NEAR(water_line.material.main_texture_offset().x, -0.5f * t, 1e-4f);
  EXPECT_NEAR(belt_mesh.material.main_texture_offset().x, 2 * t, 1e-4f);
}

CourseExtras with_opening() {
  CourseExtras x;
  x.add = [](Engine& e, Object& root, int) {
    auto& holder = e.create_object("stop", &root).add_component<game::stop>();
    // The cutscene is a child of the holder, so hiding it leaves the holder and its component
    // active.
    holder.cutscene = &e.create_object("opening", &holder.object());
  };
  return x;
}

TEST(OpeningCutscene, ShowsUntilConfirmedOnce) {
  Session s(course_content(with_opening()));
  s.play(kLevel);
  game::stop& holder = *game::stop::instance;
  EXPECT_TRUE(s.shown(holder.cutscene));
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  s.ui().ok();
  EXPECT_FALSE(s.shown(holder.cutscene));
  EXPECT_EQ(s.store().get_int("cutscene"), 1);

  s.open(GameStatus::Playing, kLevel);
  EXPECT_FALSE(s.shown(game::stop::instance->cutscene));
}

}  // namespace
