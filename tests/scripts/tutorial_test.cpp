/*
 * Plays the step tutorial of the first level against game time and checks which steps, panels and
 * controls are on at given moments. Each test starts the level, notes the time as t0 and runs to
 * offsets from it, so the checks depend on when a step switches and not on frame counts. The
 * stored value "Tut" links the tests: finishing or skipping sets it to 1, and a level started with
 * it already set shows no steps.
 */
#include "tests/scripts/gameplay_fixture.h"

#include "scripts/screens/tutorial.h"

namespace {

using namespace gameplay_test;

struct Moment {
  // Rows must be in rising order of t, since the session is only ever run forward from one to the
  // next.
  double t;  // seconds since the tutorial started
  bool step1, step2, step3, step4;
  bool ball_on, hud, input, done_panel, skip;
  int tut;
};

TEST(StepTutorial, RunsItsFourStepsInThirteenSeconds) {
  // Most rows sit a tenth of a second before or after a switch, at about 5, 8, 11.5 and 13
  // seconds, so a step that comes early or late fails on one side. The ball is off from 5 to 8
  // seconds; the HUD and the input return only at 13.
  const Moment timeline[] = {
      // t     step1  step2  step3  step4  ball   hud    input  done   skip   "Tut"
      {0.1,  true,  false, false, false, true,  false, false, false, true,  0},
      {4.9,  true,  false, false, false, true,  false, false, false, true,  0},
      {5.1,  true,  true,  false, false, false, false, false, false, true,  0},
      {7.9,  true,  true,  false, false, false, false, false, false, true,  0},
      {8.1,  true,  false, true,  false, true,  false, false, false, true,  0},
      {10.1, true,  false, false, true,  true,  false, false, false, true,  0},
      {11.4, true,  false, false, true,  true,  false, false, false, true,  0},
      {11.6, true,  false, false, false, true,  false, false, true,  false, 1},
      {12.9, true,  false, false, false, true,  false, false, true,  false, 1},
      {13.1, true,  false, false, false, true,  true,  true,  true,  false, 1},
  };
  Session s;
  s.start_from_list(0);
  ASSERT_TRUE(game::tutorial::instance);
  const double t0 = s.e.time().time();
  for (const Moment& m : timeline) {
    SCOPED_TRACE(testing::Message() << "t " << m.t);
    s.run_to(t0 + m.t);
    game::tutorial& tut = *game::tutorial::instance;
    // Steps are read by their own flag, while the HUD and the panels are checked for being shown.
    EXPECT_EQ(tut.step1->active_self(), m.step1);
    EXPECT_EQ(tut.step2->active_self(), m.step2);
    EXPECT_EQ(tut.step3->active_self(), m.step3);
    EXPECT_EQ(tut.step4->active_self(), m.step4);
    EXPECT_EQ(s.ball().enabled(), m.ball_on);
    EXPECT_EQ(s.shown(s.ui().gameMenu), m.hud);
    EXPECT_EQ(s.shown(s.ui().input), m.input);
    EXPECT_EQ(s.shown(s.ui().completetoturiol), m.done_panel);
    EXPECT_EQ(tut.skipbutton->active_self(), m.skip);
    EXPECT_EQ(s.store().get_int("Tut"), m.tut);
  }
  EXPECT_EQ(s.store().get_int("tutorial"), 1);
}

TEST(StepTutorial, SkippingShowsTheHudAndEndsTheSteps) {
  Session s;
  s.start_from_list(0);
  const double t0 = s.e.time().time();
  s.run_to(t0 + 3);
  ASSERT_TRUE(done(s.click("tutorial.skip")));
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  EXPECT_TRUE(s.shown(s.ui().input));
  EXPECT_FALSE(s.shown(game::tutorial::instance->tut));
  EXPECT_EQ(s.store().get_int("Tut"), 1);
  s.run_to(t0 + 6);  // the step that switches the ball off never comes
  EXPECT_TRUE(s.ball().enabled());
  EXPECT_TRUE(s.shown(s.ui().input));
}

TEST(StepTutorial, SkippingWhileTheBallIsSwitchedOffGivesItBack) {
  Session s;
  s.start_from_list(0);
  const double t0 = s.e.time().time();
  // Six seconds falls in the stretch where the ball is switched off. Skipping there ends the
  // steps, so the one that would switch it back on at 8 seconds never runs and skip has to do it.
  s.run_to(t0 + 6);
  ASSERT_FALSE(s.ball().enabled());
  ASSERT_TRUE(done(s.click("tutorial.skip")));
  EXPECT_TRUE(s.ball().enabled());
  s.run_to(t0 + 9);
  EXPECT_TRUE(s.ball().enabled());
  ASSERT_TRUE(done(s.shoot(0, 0.5f)));
  EXPECT_TRUE(done(s.wait_rest())) << "the level can still be played";
}

TEST(StepTutorial, DoneBeforeItOnlyRestoresTheHud) {
  Session s;
  s.store().set_int("Tut", 1);
  s.start_from_list(0);
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  EXPECT_TRUE(s.shown(s.ui().input));
  EXPECT_FALSE(game::tutorial::instance->skipbutton->active_self());
  // In a running tutorial step1 stays on to the very end, so finding it off shows that the steps
  // never began.
  EXPECT_FALSE(game::tutorial::instance->step1->active_self());
}

TEST(StepTutorial, OnlyTheFirstLevelHidesTheHud) {
  for (int level : {0, 1}) {
    Session s;
    s.set_pref_int("Levels_golf", 2);
    s.open();
    ASSERT_TRUE(done(s.click("UIManager.levels(" + std::to_string(level) + ")")));
    EXPECT_EQ(s.shown(s.ui().gameMenu), level != 0);
    EXPECT_FALSE(s.shown(s.ui().mainMenu));
    // The tutorial instance is looked up one frame after the click, whereas the HUD must already
    // be right before that frame.
    s.rt.step();
    EXPECT_EQ(static_cast<bool>(game::tutorial::instance), level == 0);
  }
}

}  // namespace
