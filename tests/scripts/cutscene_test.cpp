/*
 * Checks when cutscenes start and end, and what they do to the HUD, the circle and the level's
 * animation. Tests of timing note a start time t0 and use run_to() to look just before and just
 * after each expected change, which pins the moment without relying on an exact frame. A level
 * started with play() counts from its spawn, while one chosen from the list counts from the click
 * and waits for the loading panel. What has been seen once is kept in the store, so the order of
 * first and second openings matters.
 */
#include "tests/scripts/gameplay_fixture.h"

#include "platform/render/screen.h"
#include "platform/render/virtual_camera.h"
#include "scripts/menus/LevelSelection.h"
#include "scripts/screens/CameraTransitions.h"
#include "scripts/screens/OnSceneLoading.h"
#include "scripts/screens/cutscene.h"

namespace {

using namespace gameplay_test;

// One level's expected timeline, with times in seconds from the spawn frame and level as a
// zero-based index.
struct CutsceneRun {
  int level;
  double hidden_from, hidden_to;  // HUD hidden in this span after the spawn; equal: never
  bool anim;                      // level3Anim shown at the end
};

TEST(LevelCutscene, ARespawnedLevelPlaysItsCutsceneHalfASecondAfterTheStart) {
  const CutsceneRun runs[] = {
      {4, 0.5, 4.0, true}, {5, 0.5, 3.0, false}, {6, 0.5, 4.0, false}, {7, 0.5, 4.0, false},
      {2, 0.0, 4.0, true},  // first time only
      {3, 0, 0, false},     {8, 0, 0, false},     {1, 0, 0, false},
  };
  for (const CutsceneRun& r : runs) {
    SCOPED_TRACE(testing::Message() << "level " << r.level);
    Session s;
    s.play(r.level);
    // The clock already includes the frame in which the level spawned, so that frame's length is
    // taken off again.
    const double t0 = s.e.time().time() - s.e.time().delta_time();  // the spawn frame
    auto hud = [&] { return s.shown(s.ui().gameMenu); };
    auto* cut = game::levelCutscene::instance.get();
    if (r.hidden_to == r.hidden_from) {
      // Five seconds is longer than the latest end in the table, so a cutscene that started late
      // would also be noticed by the animation check.
      s.run_to(t0 + 5);
      EXPECT_TRUE(hud());
      // Some of these levels may have no cutscene object at all, which is as good as one that
      // stays inactive.
      if (cut) {
        EXPECT_FALSE(cut->cutscene->active_self());
      }
      EXPECT_FALSE(s.shown(s.lm().level3Anim));
      continue;
    }
    ASSERT_TRUE(cut);
    // A cutscene that starts at 0 has no earlier moment at which the HUD could be seen.
    if (r.hidden_from > 0) {
      s.run_to(t0 + r.hidden_from - 0.05);
      EXPECT_TRUE(hud());
    }
    s.run_to(t0 + r.hidden_from + 0.05);
    EXPECT_FALSE(hud());
    EXPECT_TRUE(cut->cutscene->active_self());
    s.run_to(t0 + r.hidden_from + 0.6);
    EXPECT_FALSE(s.shown(cut->circle));  // hidden during the cutscene
    // The circle must only be inactive, not destroyed, since it has to come back at the end.
    EXPECT_TRUE(cut->circle);
    s.run_to(t0 + r.hidden_to - 0.05);
    EXPECT_FALSE(hud());
    s.run_to(t0 + r.hidden_to + 0.05);
    EXPECT_TRUE(hud());
    EXPECT_FALSE(cut->cutscene->active_self());
    EXPECT_TRUE(s.shown(cut->circle));
    EXPECT_EQ(s.shown(s.lm().level3Anim), r.anim);
  }
}

TEST(LevelCutscene, TheThirdLevelPlaysItsCutsceneOnlyTheFirstTime) {
  Session s;
  s.play(2);
  ASSERT_TRUE(done(s.wait(4.2)));
  EXPECT_EQ(s.store().get_int("lvl3_cut"), 1);
  // Switched off by hand, so that finding it off at the end shows the second opening did not run
  // the cutscene's ending.
  s.lm().level3Anim->set_active(false);
  s.open(game::GameStatus::Playing, 2);
  EXPECT_FALSE(game::levelCutscene::instance->cutscene->active_self());
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  ASSERT_TRUE(done(s.wait(5)));
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  EXPECT_FALSE(s.shown(s.lm().level3Anim));
}

TEST(LevelCutscene, TheFourthLevelShowsItsIntroCameraUntilTheFirstTouch) {
  Session s;
  s.play(3);
  ASSERT_TRUE(done(s.wait(5)));
  EXPECT_TRUE(game::levelCutscene::instance->lvl4cam->active_self());
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
}

bool loading_panel_shown(const Session& s) { return s.shown(game::LevelSelection::instance->loadingpanel); }

TEST(LevelCutscene, ALevelChosenFromTheListWaitsForTheLoadingPanel) {
  Session s;
  // Set before the scene opens; index 6 is the seventh level, as index 2 goes with 3 in the next
  // test.
  s.set_pref_int("Levels_golf", 7);
  s.open();
  ASSERT_TRUE(done(s.click("UIManager.levels(6)")));  // the button also puts the loading panel up
  const double t0 = s.e.time().time();
  EXPECT_TRUE(s.ui().showStartCutScene);
  EXPECT_TRUE(loading_panel_shown(s));
  s.run_to(t0 + 4.9);
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  EXPECT_FALSE(game::levelCutscene::instance->cutscene->active_self());
  s.run_to(t0 + 5.1);
  EXPECT_FALSE(loading_panel_shown(s));
  EXPECT_FALSE(s.shown(s.ui().gameMenu));
  EXPECT_TRUE(game::levelCutscene::instance->cutscene->active_self());
  // Started directly, this level's cutscene runs from 0.5 to 4.0 seconds, which is 3.5 seconds.
  // Counted from the panel's end at 5 it is over at about 8.5.
  s.run_to(t0 + 8.7);
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  EXPECT_FALSE(s.ui().showStartCutScene);
}

// Its first cutscene lasts four seconds: under the five-second loading panel nobody would see it.
TEST(LevelCutscene, TheThirdLevelChosenFromTheListPlaysItsFirstCutsceneOnceTheLoadingPanelHides) {
  Session s;
  s.set_pref_int("Levels_golf", 3);
  s.open();
  ASSERT_TRUE(done(s.click("UIManager.levels(2)")));
  const double t0 = s.e.time().time();
  const game::levelCutscene& cut = *game::levelCutscene::instance;
  s.run_to(t0 + 4.9);
  EXPECT_TRUE(loading_panel_shown(s));
  EXPECT_FALSE(cut.cutscene->active_self());
  // Still 0 here: spawning the level under the panel must not use up the one showing.
  EXPECT_EQ(s.store().get_int("lvl3_cut"), 0);
  s.run_to(t0 + 5.1);
  EXPECT_FALSE(loading_panel_shown(s));
  EXPECT_TRUE(cut.cutscene->active_self());
  EXPECT_FALSE(s.shown(s.ui().gameMenu));
  // The panel hides at 5 and the cutscene lasts 4 seconds, so it ends at about 9; 8.9 and 9.3 lie
  // on either side.
  s.run_to(t0 + 8.9);
  EXPECT_TRUE(cut.cutscene->active_self());
  EXPECT_FALSE(s.shown(s.lm().level3Anim));
  s.run_to(t0 + 9.3);
  EXPECT_FALSE(cut.cutscene->active_self());
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  EXPECT_TRUE(s.shown(s.lm().level3Anim));
  EXPECT_EQ(s.store().get_int("lvl3_cut"), 1);
}

TEST(LevelCutscene, OutsideTheFifthToEighthLevelsThereIsNothingToPlay) {
  Session s;
  s.play(2);
  ASSERT_TRUE(done(s.wait(4.2)));
  const bool hud = s.shown(s.ui().gameMenu);
  // Only the index is changed, while the third level stays loaded. The call must then leave the
  // HUD and the cutscene object as they were and log no level index.
  s.gm().currentLevelIndex = 9;
  game::levelCutscene::instance->PlayCutsceneForCurrentLevel();
  EXPECT_EQ(s.shown(s.ui().gameMenu), hud);
  EXPECT_FALSE(game::levelCutscene::instance->cutscene->active_self());
  EXPECT_EQ(platform::log::count_containing("levelIndex: "), 0u);
}

TEST(CameraTransitions, HandsTheViewFromOneCameraToTheOtherThenLetsGo) {
  platform::HeadlessRuntime rt;
  Engine& e = rt.engine();
  platform::install_render(e);
  Object& holder = e.create_object("fly-by");
  auto& hand_over = holder.add_component<game::CameraTransitions>();
  // Each camera gets two seconds in turn, so the changes fall at about 2 and 4 seconds; the checks
  // sit 0.1 to either side. After the last camera the holder switches itself off too.
  hand_over.disableTime = 2;
  for (const char* name : {"cam A", "cam B"}) {
    Object& cam = e.create_object(name, &holder);
    hand_over.virtualCameras.push_back(&cam.add_component<platform::VirtualCamera>());
    // Both cameras start inactive, so the first one being on after a step is the component's
    // doing.
    cam.set_active(false);
  }
  auto on = [&](int i) { return hand_over.virtualCameras[static_cast<std::size_t>(i)]->object().active_self(); };
  rt.step();
  EXPECT_TRUE(on(0));
  EXPECT_FALSE(on(1));
  rt.run_for(1.9);
  EXPECT_TRUE(on(0));
  rt.run_for(0.2);
  EXPECT_FALSE(on(0));
  EXPECT_TRUE(on(1));
  rt.run_for(1.8);
  EXPECT_TRUE(on(1));
  rt.run_for(0.2);
  EXPECT_FALSE(on(1));
  EXPECT_FALSE(holder.active_self());
}

TEST(VideoCutscene, EndingShowsTheHudAndTheTutorialCompletePanel) {
  Session s;
  s.play(1);
  // Hidden first, so that seeing the HUD after endvideo() proves that the call brought it back.
  s.ui().gameMenu->set_active(false);
  Object& video = s.e.create_object("video");
  auto& c = video.add_component<game::cutscene>();
  c.cutscen = &s.e.create_object("clip", &video);
  s.rt.step();
  EXPECT_EQ(game::cutscene::instance.get(), &c);
  c.endvideo();
  EXPECT_TRUE(s.shown(s.ui().gameMenu));
  EXPECT_TRUE(s.shown(s.ui().completetoturiol));
  EXPECT_FALSE(c.cutscen->active_self());
  c.next();
  // The scene change requested by next() is looked for after one more frame.
  s.rt.step();
  EXPECT_EQ(s.e.active_scene_index(), 1);
}

}  // namespace
