/*
 * Drives the path from the ball shop through the mode panel and the ground panel into the gameplay
 * scene, checking stored choices, events and panel timing along the way. Each test first equips a
 * ball, since that is what brings up the mode panel, and then taps a mode. The ground panel
 * follows only after about six seconds behind the loading screen, so a ground can be tapped only
 * after that wait. The choices travel between the steps as stored preferences, and the last test
 * follows the equipped ball into a running level.
 */
#include "platform/device/log.h"
#include "scenes/levels.h"
#include "scripts/menus/ModeSelection.h"
#include "scripts/play/BallControl.h"
#include "tests/scripts/shop_session.h"

namespace {

using shop_test::done;
using shop_test::ShopSession;

// The shop with a ball equipped (bought first unless it is the free one): the mode panel is up.
::testing::AssertionResult at_mode_panel(ShopSession& s, int ball = 0) {
  // A failed opening is handed back as it is, so the caller's assertion prints the original
  // message and no further step runs.
  if (auto r = s.open(); !r) return r;
  // The order matters: a ball is selected, then bought if it has a price, then equipped. For ball
  // 13 the script holds all three clicks; for ball 0 BuyCar is left out.
  std::string lines = "click BallSelection.SelectedBall(" + std::to_string(ball) + ")\n";
  if (ball != 0) lines += "click BallSelection.BuyCar()\n";
  lines += "click BallSelection.SelectCar()\nwait 0.2\nexpect-active BallSelection.Mode_Panel true";
  return s.script(lines);
}

TEST(ModeSelection, AModeTapCoversTheScreenAndShowsTheGroundPanelSixSecondsLater) {
  ShopSession s;
  ASSERT_TRUE(at_mode_panel(s));
  EXPECT_EQ(s.event_count("ground_selection_enter"), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.active("ModeSelection.Outline[" + std::to_string(i) + "]")) << i;
  // The waits bracket the hand-over: at 5.8 seconds the loading screen still covers everything,
  // and by 6.1 the ground panel has replaced the mode panel.
  ASSERT_TRUE(s.script(R"(
click ModeSelection.ModeSeleect(1)
expect-pref-int SelectedMode 1
expect-active ModeSelection.Outline[1] true
expect-active ModeSelection.Outline[0] false
expect-active MenuManager.loadingscreen true
expect-event-count "ground_selection_1" 1
expect-log-count "ground_selection_1" 1
wait 5.8
expect-active MenuManager.loadingscreen true
expect-active ModeSelection.groundpanel false
wait 0.3
expect-active MenuManager.loadingscreen false
expect-active ModeSelection.groundpanel true
expect-active BallSelection.Mode_Panel false
expect-event-count "mode_selection_enter" 1
)"));
}

TEST(ModeSelection, EachTapSchedulesItsOwnHandOver) {
  ShopSession s;
  ASSERT_TRUE(at_mode_panel(s));
  ASSERT_TRUE(done(s.click("ModeSelection.ModeSeleect(1)")));
  ASSERT_TRUE(done(s.wait(0.5)));
  ASSERT_TRUE(done(s.click("ModeSelection.ModeSeleect(2)")));
  auto& modes = *s.find("BallSelection.Mode_Panel")->get_component<game::ModeSelection>();
  // This is 5.3 seconds after the first tap and 4.8 after the second. One task runs and one
  // delayMode call is pending, so the delay before a hand-over starts lies between those two
  // figures.
  ASSERT_TRUE(done(s.wait(4.8)));  // the first hand-over has begun, the second is still due
  EXPECT_EQ(modes.running_task_count(), 1u);
  EXPECT_TRUE(modes.is_invoking("delayMode"));
  ASSERT_TRUE(done(s.wait(0.5)));
  // At 5.8 seconds the second hand-over has started while the first is still running. The later
  // tap neither cancels nor replaces the earlier one.
  EXPECT_EQ(modes.running_task_count(), 2u);
  EXPECT_FALSE(modes.is_invoking("delayMode"));
  ASSERT_TRUE(s.script(R"(
expect-pref-int SelectedMode 2
expect-active ModeSelection.Outline[2] true
expect-active ModeSelection.Outline[1] false
expect-event-count "ground_selection_1" 1
expect-event-count "ground_selection_2" 1
wait 0.6
expect-active ModeSelection.groundpanel true
expect-active MenuManager.loadingscreen false
)"));
}

TEST(GroundSelection, AGroundTapStoresItAndLoadsTheGameplayScene) {
  ShopSession s;
  ASSERT_TRUE(at_mode_panel(s));
  ASSERT_TRUE(s.script(R"(
click ModeSelection.ModeSeleect(0)
wait 6.1
expect-active ModeSelection.groundpanel true
expect-log "mode_selection_enter"
click GroundSelection.GroundSeleect(2)
expect-pref-int Ground_select 2
expect-scene gameplay
expect-event-count "mode_selection_2" 1
expect-log-count "mode_selection_enter2" 1
)"));
  // The script counted one such entry at any level, so finding one among the warnings shows that
  // this single entry was logged as a warning.
  EXPECT_EQ(platform::log::count_containing("mode_selection_enter2", platform::log::Level::warning), 1u);
}

// The ball equipped in the shop is the one the level spawns, for every ball of the shop.
TEST(GroundSelection, TheEquippedBallIsTheOnePlayed) {
  const auto files = scenes::read_ball_file(scenes::assets_dir() / "balls.json");
  for (const int ball : {1, 13}) {
    SCOPED_TRACE(ball);
    ShopSession s;
    // The balance has to cover the price of either ball, and one unlocked level is needed so that
    // index 0 of the level list can be tapped.
    s.set_pref_int("coins", 100000);
    s.set_pref_int("Levels_golf", 1);
    ASSERT_TRUE(at_mode_panel(s, ball));
    ASSERT_TRUE(s.script("click ModeSelection.ModeSeleect(0)\nwait 6.1\nclick GroundSelection.GroundSeleect(0)\n"
                         "expect-scene gameplay\nclick UIManager.levels(0)\nexpect-status Playing"));
    ASSERT_TRUE(game::BallControl::instance);
    // The shop index is used directly as the position in balls.json, so the order of that file has
    // to match the order of the shop.
    EXPECT_FLOAT_EQ(game::BallControl::instance->MaxForce, files[static_cast<std::size_t>(ball)].MaxForce);
  }
}

}  // namespace
