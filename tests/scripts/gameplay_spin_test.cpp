// The spin wheel offered during play: the same panel, and its close button takes it away.
#include "scripts/progress/RewardManagerMediation.h"
#include "scripts/progress/SpinWheelManager.h"
#include "scripts/progress/spintimer.h"
#include "tests/scripts/gameplay_fixture.h"

namespace {

using namespace gameplay_test;

TEST(GameplaySpin, TheOfferedWheelSpinsAndItsCloseButtonFreesThePauseButton) {
  Session s;
  s.set_remote("gameplay_spin", "true");
  s.play(4);
  ASSERT_TRUE(s.shown(s.ui().SpinPanel));
  // The panel covers the HUD while it is up.
  EXPECT_FALSE(s.can_tap("UIManager.pasuebtn"));
  EXPECT_EQ(s.event_count("spin_panel"), 1u);

  ASSERT_TRUE(done(s.tap("SpinWheelManager.OnSpinButtonClick()")));
  auto* wheel = game::SpinWheelManager::instance.get();
  ASSERT_TRUE(wheel);
  EXPECT_TRUE(wheel->IsWheelSpinning());
  EXPECT_TRUE(s.store().has("SavedDates"));
  ASSERT_TRUE(done(s.wait_until([&] { return !wheel->IsWheelSpinning(); }, 15, "the wheel to stop")));
  ASSERT_TRUE(done(s.wait(2.1)));
  ASSERT_TRUE(s.script("expect-active spintimer.congratspanel true"));
  ASSERT_TRUE(done(s.tap("spintimer.soundmainmenu()")));

  // The spin spent, the panel offers one for a video: its button asks the router for reward 7,
  // whose grant gives the spin.
  ASSERT_TRUE(done(s.tap("RewardManagerMediation.ShowRewardedAd(7)")));
  auto* router = game::RewardManagerMediation::Instance.get();
  ASSERT_TRUE(router);
  EXPECT_EQ(router->current_reward_id(), 7);
  router->GrantReward();
  EXPECT_TRUE(game::spintimer::instance->ispining);
  EXPECT_TRUE(s.can_tap("SpinWheelManager.OnSpinButtonClick()"));

  ASSERT_TRUE(done(s.tap("spintimer.CloseSpinner()")));
  EXPECT_FALSE(s.shown(s.ui().SpinPanel));
  EXPECT_EQ(s.store().get_int("Opendailyreward"), 1);
  EXPECT_TRUE(s.can_tap("UIManager.pasuebtn"));
  ASSERT_TRUE(done(s.tap("UIManager.pasuebtn")));
  EXPECT_TRUE(s.shown(s.ui().pausepanel));
}

}  // namespace
