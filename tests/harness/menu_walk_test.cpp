// The walk through the road and the menus: what it leaves behind on a first launch, a later
// launch without the notice, the choices it makes on the way, and where it refuses to start.
#include "harness/demo.h"
#include "harness/menu_walk.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

namespace {

using harness::MenuChoices;
using test_support::done;
using test_support::GameSession;

TEST(MenuWalk, FirstLaunchReachesTheLevelListWithOnlyTheFirstLevelOpen) {
  GameSession s;
  ASSERT_TRUE(done(harness::launch_to_level_list(s, MenuChoices{0, 2, 3})));
  EXPECT_EQ(s.scene(), "gameplay");
  EXPECT_EQ(s.status(), game::GameStatus::None);
  EXPECT_TRUE(s.can_tap("UIManager.levels(0)"));
  EXPECT_FALSE(s.can_tap("UIManager.levels(1)")) << "the second level is still locked";
  EXPECT_EQ(s.pref_int("privacy"), 1);
  EXPECT_EQ(s.pref_int("open"), 1) << "the profile was confirmed with its OK";
  EXPECT_EQ(s.pref_int("Opendailyreward"), 1) << "the spin wheel was closed";
  EXPECT_EQ(s.pref_int("SelectedMode"), 2);
  EXPECT_EQ(s.pref_int("Ground_select"), 3);
  EXPECT_EQ(s.event_count("privacy_ok_clicked"), 1u);
  EXPECT_EQ(s.event_count("golf_ball_selection_0"), 1u);
  EXPECT_EQ(s.pref_int("coins"), 300) << "closing the panels spent and claimed nothing";
}

TEST(MenuWalk, LaterLaunchGoesStraightOnAndTheWalkRepeatsFromTheMenu) {
  GameSession s;
  ASSERT_TRUE(done(s.launch()));
  ASSERT_TRUE(done(harness::walk_to_main_menu(s)));
  ASSERT_TRUE(done(s.launch()));
  ASSERT_TRUE(done(harness::walk_to_main_menu(s)));
  EXPECT_EQ(s.event_count("privacy_ok_clicked"), 1u) << "no notice on the second launch";
  EXPECT_TRUE(s.can_tap("MenuManager.PlayBtnClick()"));
  // Into level 1 and out through the pause panel's home, twice: the menu the walk comes back to
  // reopens the unclaimed daily reward.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(done(harness::walk_to_level_list(s)));
    ASSERT_TRUE(done(s.tap("UIManager.levels(0)")));
    ASSERT_TRUE(done(harness::wait_ready_to_shoot(s)));
    ASSERT_TRUE(done(s.tap("UIManager.pasuebtn")));
    ASSERT_TRUE(done(harness::tap_when_shown(s, "UIManager.PauseHome", 2)));
    ASSERT_TRUE(done(harness::walk_to_main_menu(s)));
    EXPECT_EQ(s.scene(), "main menu");
  }
  EXPECT_EQ(s.event_count("Play_Button_Clicked"), 2u);
  EXPECT_EQ(s.event_count("pause_home_btn_click"), 2u);
}

TEST(MenuWalk, RefusesToStartOffTheMainMenuAndNamesWhereItIs) {
  GameSession s;
  ASSERT_TRUE(done(s.launch()));
  const auto st = harness::walk_to_level_list(s);
  EXPECT_FALSE(st);
  EXPECT_EQ(st.error, "not on the main menu but on \"first\"");
}

TEST(MenuWalk, ScenarioCommandsWalkFromLaunchToTheList) {
  GameSession s;
  EXPECT_TRUE(s.script("launch\nwalk-to-menu\nexpect-scene \"main menu\"\nexpect-active Mainmenu.Avatar false\n"
                       "walk-to-levels\nexpect-scene gameplay\nexpect-active UIManager.mainMenu true"));
}

}  // namespace
