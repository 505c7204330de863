// The main menu's reward-coin panel shows the step stored under "RewardUnlocked".
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/main_menu_scene.h"
#include "scripts/progress/RewardCoinButtons.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

namespace {

using game::RewardCoinButtons;
using test_support::done;

// Steps run from 0 to 4, so a stored 5 means that all of them are behind the player.
constexpr int kSteps = 5;

TEST(RewardCoinPanel, OffersTheStepReachedAndMarksTheStepsBefore) {
  // A stored 2 offers button 2 and shows markers 0, 1 and 2, hence three. A stored 5 offers
  // nothing and the markers stay at five, while the bar and counter still go on to 5. With nothing
  // stored, step 0 is offered without a marker.
  const struct {
    std::optional<int> stored;
    std::optional<int> offered;  // the one usable, shining button
    int markers;                 // shown from the first
    float bar;
    const char* counter;
  } cases[] = {
      {std::nullopt, 0, 0, 0, "0"},
      {2, 2, 3, 2, "2"},
      {4, 4, 5, 4, "4"},
      {5, std::nullopt, 5, 5, "5"},
      {-1, std::nullopt, 0, 0, "-1"},  // no step lies below the first
  };
  for (const auto& c : cases) {
    // The -99 only labels the case with nothing stored; it is never saved.
    SCOPED_TRACE(testing::Message() << "RewardUnlocked " << c.stored.value_or(-99));
    // A new session for each case keeps one case's settings and open panels out of the next.
    test_support::GameSession s;
    if (c.stored) s.set_pref_int("RewardUnlocked", *c.stored);
    // Past the first visit, whose profile panel, spin wheel and daily calendar cover the screen.
    s.set_pref_int("OneTime", 1);
    s.set_pref_int("FirstSpin", 1);
    s.set_pref_int("RewardDay", 7);
    ASSERT_TRUE(done(s.load_scene(game::kMainMenuSceneName)));
    // An unknown panel would give an empty result, which equals neither false nor true, so a wrong
    // name fails here too.
    ASSERT_EQ(s.shown("rewardcoinpanel"), false);
    ASSERT_TRUE(done(s.tap("RewardCoinButtons.CheckForRewardCoinsStatus")));  // the opener on the first screen
    ASSERT_EQ(s.shown("rewardcoinpanel"), true);
    const RewardCoinButtons& panel = *RewardCoinButtons::instance;
    // The three lists are indexed together below, so their sizes are settled first.
    ASSERT_EQ(panel.RewardCoinsButtons.size(), static_cast<std::size_t>(kSteps));
    ASSERT_EQ(panel.buttons.size(), static_cast<std::size_t>(kSteps));
    ASSERT_EQ(panel.NumButtons.size(), static_cast<std::size_t>(kSteps));
    for (int i = 0; i < kSteps; ++i) {
      SCOPED_TRACE(i);
      const auto at = static_cast<std::size_t>(i);
      // An empty offer equals no index, so in those cases every button must be unusable and its
      // shine off.
      EXPECT_EQ(panel.RewardCoinsButtons[at]->usable(), c.offered == i);
      EXPECT_EQ(panel.buttons[at]->get_component<platform::ShineEffect>()->is_on(), c.offered == i);
      EXPECT_EQ(panel.NumButtons[at]->object().active_self(), i < c.markers);
    }
    EXPECT_EQ(panel.ProgressBar->value(), c.bar);
    EXPECT_EQ(panel.RewardCounterText->text, c.counter);
    // The opener refreshes too, then the panel as it comes up.
    EXPECT_EQ(platform::log::count_containing("no reward step to offer", platform::log::Level::warning) > 0,
              c.stored == -1);
    // The canvas is an overlay while the panel is open and must return to camera mode once it
    // closes, as checked at the end.
    EXPECT_EQ(panel.mycanvas->mode, platform::CanvasMode::screen_overlay);
    // The rewarded ad can be tapped only when there is a step to offer, so both 5 and -1 must
    // block it.
    if (c.offered)
      EXPECT_TRUE(s.can_tap("RewardManagerMediation.ShowRewardedAd(4)"));
    else
      EXPECT_FALSE(s.can_tap("RewardManagerMediation.ShowRewardedAd(4)"));

    // The close button is looked up under this panel and pressed directly, so a "close" elsewhere
    // in the menu cannot be hit by mistake.
    platform::Transform* close = panel.object().transform().find("close");
    ASSERT_TRUE(close);
    ASSERT_TRUE(close->object().get_component<platform::Button>()->press());
    EXPECT_EQ(s.shown("rewardcoinpanel"), false);
    EXPECT_EQ(panel.mycanvas->mode, platform::CanvasMode::screen_camera);
  }
}

}  // namespace
