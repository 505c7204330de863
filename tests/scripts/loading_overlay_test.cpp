#include "tests/scripts/gameplay_fixture.h"

#include "platform/ui/image.h"
#include "scripts/screens/OnSceneLoading.h"

namespace {

using namespace gameplay_test;

// An overlay on its own, kept across loads so what it does after a scene request can be seen.
struct Overlay {
  platform::HeadlessRuntime rt;
  Engine& e = rt.engine();
  Object& panel = e.create_object("overlay");
  game::OnSceneLoading& loading = panel.add_component<game::OnSceneLoading>();
  platform::Image& bar = e.create_object("loadingBar", &panel).add_component<platform::Image>();

  Overlay() {
    game::install_build_list(e, course_content());
    e.keep_across_loads(panel);
    panel.set_active(false);
    loading.loadingBar = &bar;
    loading.loadingTime = 2;
  }
};

TEST(LoadingOverlay, APlainCoverFillsOverItsTimeThenHidesItself) {
  Overlay o;
  o.panel.set_active(true);
  EXPECT_EQ(o.bar.fill_amount(), 0);
  o.rt.run_for(1);
  EXPECT_NEAR(o.bar.fill_amount(), 0.5f, 0.02f);
  o.rt.run_for(0.95);
  EXPECT_TRUE(o.panel.active_self());
  // Total time goes from 1.95 to 2.05 seconds, bracketing the loadingTime of 2.
  o.rt.run_for(0.1);
  EXPECT_FALSE(o.panel.active_self());
  EXPECT_EQ(o.bar.fill_amount(), 0);
  EXPECT_EQ(o.e.scenes_loaded(), 0);
}

TEST(LoadingOverlay, TheBarReadsFullOneFrameBeforeCompletion) {
  Overlay o;
  o.panel.set_active(true);
  float last = 0;
  while (o.panel.active_self()) {
    // Read before the step, so the value left at the end is the one from the last frame in which
    // the panel was still up.
    last = o.bar.fill_amount();
    o.rt.step();
  }
  EXPECT_EQ(last, 1);
}

TEST(LoadingOverlay, ASceneChangeLoadsTheSceneAndResetsTheBar) {
  for (bool deactivate : {true, false}) {
    SCOPED_TRACE(deactivate);
    Overlay o;
    o.loading.isSceneChangingLoading = true;
    o.panel.set_active(true);
    o.loading.ShowLoadingScreenWithBigBannerAndNewScene(true, 3, deactivate);
    o.rt.run_for(1.9);
    EXPECT_EQ(o.e.scenes_loaded(), 0);
    o.rt.run_for(0.2);
    EXPECT_EQ(o.e.active_scene_name(), "main menu");
    EXPECT_EQ(o.panel.active_self(), !deactivate);
    EXPECT_EQ(o.bar.fill_amount(), 0);
  }
}

TEST(LoadingOverlay, MarkedForASceneChangeItDoesNothingOnItsOwn) {
  Overlay o;
  o.loading.isSceneChangingLoading = true;
  o.panel.set_active(true);
  o.rt.run_for(3);
  EXPECT_TRUE(o.panel.active_self());
  EXPECT_EQ(o.bar.fill_amount(), 0);
}

TEST(LoadingOverlay, HiddenMidFillItStopsWithoutLoading) {
  Overlay o;
  o.loading.isSceneChangingLoading = true;
  o.panel.set_active(true);
  o.loading.ShowLoadingScreenWithBigBannerAndNewScene(true, 3, true);
  o.rt.run_for(1);
  // Hidden after 1 of the 2 seconds. The next 2 seconds run past the point where the load would
  // have come.
  o.panel.set_active(false);
  o.rt.run_for(2);
  EXPECT_EQ(o.e.scenes_loaded(), 0);
  EXPECT_EQ(o.loading.running_task_count(), 0u);
}

TEST(LoadingOverlay, HidingItStartsNoCutsceneUnlessALevelWasChosenFromTheList) {
  for (bool from_list : {false, true}) {
    SCOPED_TRACE(from_list);
    Session s;
    // Index 5 is among the courses that carry a levelCutscene, which the check on its instance
    // needs.
    s.play(5);
    ASSERT_TRUE(done(s.wait(4)));  // the respawn cutscene is over
    ASSERT_TRUE(s.shown(s.ui().gameMenu));
    s.ui().showStartCutScene = from_list;
    s.ui().PlayLoadingScreenWithBigBanner();
    ASSERT_TRUE(done(s.wait(5.1)));
    EXPECT_FALSE(s.shown(s.ui().loadingPanel));
    EXPECT_EQ(game::levelCutscene::instance->cutscene->active_self(), from_list);
    EXPECT_EQ(s.shown(s.ui().gameMenu), !from_list);
  }
}

}  // namespace
