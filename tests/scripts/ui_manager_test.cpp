/*
 * Drives the gameplay screen's buttons and panels and checks the play state, the visible panels
 * and the scene loads that follow. A scene start reads the play state: None leaves the level list
 * up, and the other states spawn the current level. Restart and next rely on this by reloading the
 * scene and expecting a level in play, while the ways back leave the state at None. Delays are
 * tested by waiting to just before and just after the moment, so changing one in the game means
 * changing both waits.
 */
#include "tests/scripts/gameplay_fixture.h"

#include "scripts/screens/OnSceneLoading.h"

namespace {

using namespace gameplay_test;
using game::GameStatus;

// Level indices start at 0, so this is the second level. It keeps clear of the step tutorial,
// which hides the HUD on index 0.
constexpr int kLevel = 1;

TEST(UIManager, TheStartSequenceFollowsThePlayState) {
  const struct {
    GameStatus status;
    bool spawns;
    const char* line;
  } cases[] = {
      {GameStatus::None, false, "kskcsd"},
      {GameStatus::Playing, true, "kskcsd"},
      {GameStatus::Failed, true, "kszzzzkcsd"},
      {GameStatus::Complete, true, "kszzzzkcsd"},
      {GameStatus::pause, true, "kszzzzkcsd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(game::status_name(c.status));
    Session s;
    s.open(c.status, kLevel);
    EXPECT_EQ(s.shown(s.ui().mainMenu), !c.spawns);
    EXPECT_EQ(s.shown(s.ui().gameMenu), c.spawns);
    EXPECT_EQ(static_cast<bool>(game::BallControl::instance), c.spawns);
    // Whatever state asked for the level, play begins as Playing; Failed, Complete or pause must
    // not outlive the scene start.
    EXPECT_EQ(s.status(), c.spawns ? GameStatus::Playing : GameStatus::None);
    EXPECT_EQ(platform::log::count_containing(c.line), 1u);
  }
}

TEST(UIManager, TheFirstPlayHintShowsInOneSceneStartOnly) {
  Session s;
  s.open();
  EXPECT_TRUE(s.shown(s.ui().tutorialPanel));
  EXPECT_EQ(s.store().get_int("Tutorial"), 1);
  // The second open stays in the same session, so the stored "Tutorial" value from the first is
  // still there and holds the hint back.
  s.open();
  EXPECT_FALSE(s.shown(s.ui().tutorialPanel));
}

TEST(UIManager, TheSpinWheelIsOfferedOnceAtTheFifthLevelWhenTheRemoteSettingAllows) {
  const struct {
    const char* remote;  // null: unset
    int level;
    int spinonce;
    bool shown;
    int spinonce_after;
  } cases[] = {
      {"true", 4, 0, true, 1},  {"true", 4, 1, false, 1}, {"true", 3, 0, false, 0},
      {"false", 4, 0, false, 0}, {nullptr, 4, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.remote ? c.remote : "unset") << " level " << c.level);
    Session s;
    if (c.remote) s.set_remote("gameplay_spin", c.remote);
    s.store().set_int("spinonce", c.spinonce);
    s.play(c.level);
    EXPECT_EQ(s.shown(s.ui().SpinPanel), c.shown);
    EXPECT_EQ(s.store().get_int("spinonce"), c.spinonce_after);
    // The line is logged whenever the setting is "true", even if the level or spinonce then rules
    // the wheel out. It tells a setting that was never on from an offer that was declined.
    const bool read = c.remote && std::string(c.remote) == "true";
    EXPECT_EQ(platform::log::count_containing("level else " + std::to_string(c.level), platform::log::Level::warning),
              read ? 1u : 0u);
  }
}

TEST(UIManager, TheFailPanelHidesTheSpinWheel) {
  Session s;
  s.play(kLevel);
  // The panel is raised by hand, so the test depends on neither the remote setting nor the level.
  s.ui().SpinPanel->set_active(true);
  s.lm().LevelFailed();
  EXPECT_TRUE(s.shown(s.ui().gamefailscreen));
  EXPECT_FALSE(s.shown(s.ui().SpinPanel));
}

TEST(UIManager, PauseAndResume) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
  // Pausing drops the state to None, and a level that fails in that state brings up no fail panel.
  // Resuming must put Playing back.
  EXPECT_EQ(s.status(), GameStatus::None);
  EXPECT_TRUE(s.shown(s.ui().pausepanel));
  EXPECT_EQ(s.event_count("Level_Pause_1"), 1u);
  EXPECT_EQ(s.e.time().time_scale(), 1);  // physics goes on behind the panel

  // A failure while the panel is up shows nothing.
  s.lm().LevelFailed();
  EXPECT_FALSE(s.shown(s.ui().gamefailscreen));

  ASSERT_TRUE(done(s.click("UIManager.resumebtn")));
  EXPECT_EQ(s.status(), GameStatus::Playing);
  EXPECT_FALSE(s.shown(s.ui().pausepanel));
}

TEST(UIManager, PauseThenHomeLoadsTheMainMenu) {
  Session s;
  s.play(kLevel);
  ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
  ASSERT_TRUE(done(s.click("UIManager.PauseHome")));
  EXPECT_EQ(s.status(), GameStatus::None);
  EXPECT_EQ(platform::log::count_containing("pause_home_btn_click", platform::log::Level::warning), 1u);
  EXPECT_EQ(s.event_count("pause_home_btn_click"), 1u);
  s.rt.step();
  EXPECT_EQ(s.e.active_scene_name(), "main menu");
}

TEST(UIManager, RestartWaitsFourAndAHalfSecondsThenRespawnsTheLevel) {
  for (const char* from : {"pause", "fail"}) {
    SCOPED_TRACE(from);
    Session s;
    s.play(kLevel);
    // Load counts are compared with this starting value, because opening the level has already
    // loaded scenes.
    const int loads = s.e.scenes_loaded();
    if (std::string(from) == "pause") {
      ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
      ASSERT_TRUE(done(s.click("UIManager.restartbtn")));
    } else {
      s.lm().LevelFailed();
      ASSERT_TRUE(done(s.click("UIManager.restartbtnfail")));
    }
    EXPECT_FALSE(s.shown(s.ui().pausepanel));
    EXPECT_FALSE(s.shown(s.ui().gamefailscreen));
    // 4.4 s is just short of the delay and the further 0.2 s passes it, so the one reload must
    // fall between the two checks.
    ASSERT_TRUE(done(s.wait(4.4)));
    EXPECT_EQ(s.e.scenes_loaded(), loads);
    ASSERT_TRUE(done(s.wait(0.2)));
    EXPECT_EQ(s.e.scenes_loaded(), loads + 1);
    EXPECT_EQ(s.status(), GameStatus::Playing);
    // The index and the state have to survive the reload, or the player would land in the list or
    // on another level. The shots are back at the level's full number.
    EXPECT_EQ(s.gm().currentLevelIndex, kLevel);
    EXPECT_TRUE(game::BallControl::instance);
    EXPECT_EQ(s.lm().shotCount, shots_of(kLevel));
  }
}

TEST(UIManager, BackToTheListWaitsFourAndAHalfSeconds) {
  Session s;
  s.play(kLevel);
  s.lm().LevelFailed();
  const int loads = s.e.scenes_loaded();
  ASSERT_TRUE(done(s.click("UIManager.Levels")));
  EXPECT_EQ(s.status(), GameStatus::None);
  EXPECT_FALSE(s.shown(s.ui().gamefailscreen));
  ASSERT_TRUE(done(s.wait(4.4)));
  EXPECT_EQ(s.e.scenes_loaded(), loads);
  ASSERT_TRUE(done(s.wait(0.2)));
  EXPECT_EQ(s.e.scenes_loaded(), loads + 1);
  EXPECT_TRUE(s.shown(s.ui().mainMenu));
  // The list appears and no ball is spawned because the state was already None when the scene
  // started again.
  EXPECT_FALSE(game::BallControl::instance);
}

TEST(UIManager, NextCoversTheReloadWithTheOverlayAndPlaysTheFollowingLevel) {
  Session s;
  s.play(kLevel);
  s.ui().endcutscene();
  const int loads = s.e.scenes_loaded();
  ASSERT_TRUE(done(s.click("UIManager.next")));
  game::OnSceneLoading& overlay = *s.ui().loadingPanelWithoutBigBanner;
  EXPECT_TRUE(s.shown(s.ui().loadingPanelWithoutBigBanner));
  EXPECT_TRUE(overlay.isSceneChangingLoading);
  EXPECT_EQ(s.event_count("complete_next_btn_click"), 1u);
  ASSERT_TRUE(done(s.wait(2.5)));
  // The bar fills evenly over five seconds, so it stands at half after 2.5 s. The tolerance of
  // 0.02 equals a tenth of a second.
  EXPECT_NEAR(overlay.loadingBar->fill_amount(), 0.5f, 0.02f);
  EXPECT_EQ(s.e.scenes_loaded(), loads);
  ASSERT_TRUE(done(s.wait(2.6)));
  EXPECT_EQ(s.e.scenes_loaded(), loads + 1);
  EXPECT_EQ(s.gm().currentLevelIndex, kLevel + 1);
  EXPECT_EQ(s.status(), GameStatus::Playing);
  // The label counts from 1: index 1 was played, index 2 follows and reads as level 3.
  EXPECT_EQ(s.text(s.ui().levelText), "Level : 3");
  EXPECT_EQ(platform::log::count_containing("kszzzzkcsd"), 1u);
}

TEST(UIManager, HomeAndMainMenuLeaveTheLevel) {
  Session s;
  s.play(kLevel);
  s.ui().endcutscene();
  s.lm().homebutton->set_active(true);
  ASSERT_TRUE(done(s.click("UIManager.HomeBtn")));
  EXPECT_EQ(s.status(), GameStatus::None);
  // The click only asks for the load, so the menu is checked after stepping the runtime.
  s.rt.step(2);
  EXPECT_TRUE(s.shown(s.ui().mainMenu));

  s.play(kLevel);
  s.lm().LevelFailed();
  ASSERT_TRUE(done(s.click("UIManager.MainMenuClick")));
  EXPECT_EQ(s.status(), GameStatus::None);
  s.rt.step();
  EXPECT_EQ(s.e.active_scene_index(), 3);
}

TEST(UIManager, BackToTheBallShopRemembersItAndLoadsTheMenuAfterTheOverlay) {
  Session s;
  s.play(kLevel);
  s.lm().LevelFailed();
  ASSERT_TRUE(done(s.click("UIManager.levelback")));
  EXPECT_EQ(s.status(), GameStatus::None);
  EXPECT_EQ(s.store().get_int("levelback"), 1);
  EXPECT_TRUE(s.shown(s.ui().loadingPanel));
  // The overlay runs for five seconds. At 4.9 s the gameplay scene must still be active, and by
  // 5.1 s the menu has replaced it.
  ASSERT_TRUE(done(s.wait(4.9)));
  EXPECT_EQ(s.e.active_scene_index(), game::kGameplaySceneIndex);
  ASSERT_TRUE(done(s.wait(0.2)));
  EXPECT_EQ(s.e.active_scene_name(), "main menu");
}

TEST(UIManager, TheTimedLoadingPanelIsUpForFourPointSixSeconds) {
  Session s;
  s.play(kLevel);
  s.ui().LoadingWithBanner();
  EXPECT_TRUE(s.shown(s.ui().loadingwithbanner));
  // The waits add up to 4.5 and then 4.65 seconds, on either side of the moment the panel goes
  // away.
  ASSERT_TRUE(done(s.wait(4.5)));
  EXPECT_TRUE(s.shown(s.ui().loadingwithbanner));
  ASSERT_TRUE(done(s.wait(0.15)));
  EXPECT_FALSE(s.shown(s.ui().loadingwithbanner));
}

}  // namespace
