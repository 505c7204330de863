// The two reward routers: one table of reward ids, granted through the mediated video
// (RewardManagerMediation) or the secondary network (RewardManager), in both scenes that carry them.
#include "tests/scripts/gameplay_fixture.h"
#include "tests/scripts/shop_session.h"

#include "platform/ui/button.h"
#include "scenes/main_menu_scene.h"
#include "scenes/ui_helpers.h"
#include "scripts/menus/LevelSelection.h"
#include "scripts/menus/MenuManager.h"
#include "scripts/progress/IdSetter.h"
#include "scripts/progress/RewardManager.h"
#include "scripts/progress/RewardManagerMediation.h"
#include "scripts/progress/spintimer.h"

#include <string>

namespace {

using namespace gameplay_test;
using game::GameStatus;
using game::RewardManager;
using game::RewardManagerMediation;

// Both routers are held to the same expected results, so each id runs through both channels. An
// expectation names the channel only where the two differ, at id 16.
enum class Channel { mediation, secondary };
constexpr Channel kChannels[] = {Channel::mediation, Channel::secondary};
// Ids 0 to 5, 7 and 16 have an effect that is checked in at least one scene. The others, -1, 6, 8,
// 15, 17 and 100, lie between and beyond them and must leave the checked state as it was.
constexpr int kIds[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 100};
constexpr const char* kThirdCase = "i am in the 3rd Case ";

const char* name_of(Channel c) { return c == Channel::mediation ? "mediation" : "secondary"; }

// A finished video with reward `id`, as each channel's ad script reports it.
void grant(Channel channel, int id) {
  // The mediated router takes its id with the press and drops back to kNoReward when it pays, so
  // one press pays once. The secondary one has a plain _ID field that outlives the payment, so
  // each later report pays the same reward again.
  if (channel == Channel::mediation) {
    RewardManagerMediation& router = *RewardManagerMediation::Instance;
    router.ShowRewardedAd(id);
    EXPECT_EQ(router.current_reward_id(), id);
    router.GrantReward();
    EXPECT_EQ(router.current_reward_id(), RewardManagerMediation::kNoReward);
  } else {
    RewardManager& router = *RewardManager::Instance;
    router._ID = id;
    router.OnEndRewardedAds();
    EXPECT_EQ(router._ID, id);
  }
}

// Counts over the whole captured log, not since the grant. The loops expect 1 for id 3 and 0 for
// the id after it, which holds only because a new session starts without the earlier session's
// lines.
int third_case_warnings() { return static_cast<int>(platform::log::count_containing(kThirdCase, platform::log::Level::warning)); }

TEST(RewardRouters, TheGameplaySceneGrantsEveryIdAndSkipsTheShop) {
  constexpr int kLevelIndex = 3;  // the level flow has moved past index 2
  const int finished_reward = reward_of(kLevelIndex - 1);
  for (const Channel channel : kChannels)
    for (const int id : kIds) {
      SCOPED_TRACE(testing::Message() << name_of(channel) << " id " << id);
      Session s;
      s.set_pref_int("Levels_golf", 2);
      s.set_pref_int("coins", 1000);
      s.open(GameStatus::None, kLevelIndex);
      // The alert panel is opened and the label given a marker text before the grant, so that
      // closing the panel (ids 0 and 1) and rewriting the label (id 5) show up as changes.
      ASSERT_TRUE(done(s.tap("LevelSelection.showAlertPanel")));
      s.ui().levelcoins->text = "before";
      // The wheel takes its class-wide place once it has been shown.
      s.ui().SpinPanel->set_active(true);
      s.settle();
      ASSERT_TRUE(game::spintimer::instance);
      ASSERT_TRUE(RewardManagerMediation::Instance && RewardManager::Instance);
      // Held from before the grant because id 5 hides this object. Both routers must point at the
      // same one, so hiding it through either channel is seen here.
      const platform::Ref<Object> offer = RewardManagerMediation::Instance->doubelreward;
      ASSERT_TRUE(offer);
      EXPECT_EQ(RewardManager::Instance->doubelreward.get(), offer.get());

      grant(channel, id);

      // Starting from 1000, ids 0, 2 and 4 end at 1500, id 5 at 1000 plus the reward of level
      // index 2, and the rest at 1000. Id 16 pays into "TotalCoins" instead, and only through the
      // mediated router.
      const int coins = id == 0 || id == 2 || id == 4 ? 500 : id == 5 ? finished_reward : 0;
      EXPECT_EQ(s.store().get_int("coins"), 1000 + coins);
      EXPECT_EQ(s.store().get_int("TotalCoins", 0), id == 16 && channel == Channel::mediation ? 50 : 0);
      EXPECT_EQ(s.shown(game::LevelSelection::instance->AlertPanel), id != 0 && id != 1);
      EXPECT_EQ(s.store().get_int("Levels_golf"), id == 1 ? 3 : 2);
      EXPECT_EQ(offer->active_self(), id != 5);
      // The label names twice the level's reward although this grant adds it to the coins just
      // once: the total also counts the payment for finishing the level.
      EXPECT_EQ(s.text(s.ui().levelcoins),
                id == 5 ? "Total Earnings :   " + std::to_string(2 * finished_reward) : "before");
      EXPECT_EQ(game::spintimer::spinwatch_ad, id == 7);
      EXPECT_EQ(third_case_warnings(), id == 3 ? 1 : 0);
    }
}

TEST(RewardRouters, TheMainMenuGrantsEveryIdAndSkipsTheLevelFlow) {
  constexpr int kBall = 9;
  for (const Channel channel : kChannels)
    for (const int id : kIds) {
      SCOPED_TRACE(testing::Message() << name_of(channel) << " id " << id);
      shop_test::ShopSession s;
      s.set_pref_int("coins", 1000);
      ASSERT_TRUE(s.open());
      // Ball 9 is selected first because id 3 unlocks the selected ball. For the other ids its key
      // must still be absent after the grant, not merely 0.
      ASSERT_TRUE(done(s.click("BallSelection.SelectedBall(" + std::to_string(kBall) + ")")));
      s.shop().showbuypanel();
      platform::Object* coin_panel = s.find("rewardcoinpanel");
      ASSERT_TRUE(coin_panel);
      coin_panel->set_active(true);
      ASSERT_TRUE(RewardManagerMediation::Instance && RewardManager::Instance);
      EXPECT_EQ(RewardManagerMediation::Instance->rewardpanel.get(), coin_panel);
      EXPECT_EQ(RewardManager::Instance->rewardpanel.get(), coin_panel);
      // Hidden by hand, since ids 2 and 3 are expected to bring this screen back while they close
      // the buy panel.
      platform::Object& screen = *game::MenuManager::instance->BallSelectionScreen;
      screen.set_active(false);
      const auto unlocked = s.pref_int("Levels_golf");
      const auto no_flow_warnings = platform::log::count_containing("no level flow", platform::log::Level::warning);

      grant(channel, id);

      EXPECT_EQ(s.store().get_int("coins"), id == 0 || id == 2 || id == 4 ? 1500 : 1000);
      EXPECT_EQ(s.store().get_int("TotalCoins", 0), id == 16 && channel == Channel::mediation ? 50 : 0);
      EXPECT_EQ(s.pref_int("Levels_golf"), unlocked);
      EXPECT_EQ(s.shop().buypanel->active_self(), id != 2 && id != 3);
      EXPECT_EQ(screen.active_self(), id == 2 || id == 3);
      EXPECT_EQ(s.pref_int(s.key(kBall)), id == 3 ? std::optional<int>(1) : std::nullopt);
      EXPECT_EQ(coin_panel->active_self(), id != 4);
      EXPECT_EQ(game::spintimer::spinwatch_ad, id == 7);
      EXPECT_EQ(third_case_warnings(), id == 3 ? 1 : 0);
      EXPECT_EQ(platform::log::count_containing("no level flow", platform::log::Level::warning) - no_flow_warnings,
                id == 5 ? 1u : 0u);
    }
}

TEST(RewardRouters, TheDoubleRewardPaysTheFinishedLevelOnceMore) {
  for (const int level : {0, 4, 19}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    const int reward = reward_of(level);
    Session s;
    s.store().set_int("Levels_golf", level + 1);
    s.store().set_int("coins", 50);
    s.play(level);
    s.ui().endcutscene();
    ASSERT_EQ(s.status(), GameStatus::Complete);
    // The payment for finishing is already in: the store goes from 50 to 50 plus the reward here,
    // and to 50 plus twice the reward after the video.
    ASSERT_EQ(s.store().get_int("coins"), 50 + reward);
    EXPECT_EQ(s.shown("doubelreward"), true);

    ASSERT_TRUE(done(s.click("RewardManagerMediation.ShowRewardedAd(5)")));
    EXPECT_EQ(RewardManagerMediation::Instance->current_reward_id(), 5);
    EXPECT_EQ(s.store().get_int("coins"), 50 + reward);  // nothing before the video is watched
    ASSERT_TRUE(done(s.call("RewardManagerMediation.GrantReward()")));

    EXPECT_EQ(s.store().get_int("coins"), 50 + 2 * reward);
    EXPECT_EQ(s.text(s.ui().levelcoins), "Total Earnings :   " + std::to_string(2 * reward));
    EXPECT_EQ(s.shown("doubelreward"), false);
    EXPECT_TRUE(s.shown(s.ui().gamecompletescreen));
    // A second report without a new press grants nothing.
    ASSERT_TRUE(done(s.call("RewardManagerMediation.GrantReward()")));
    // The first GrantReward cleared the id, so the second one finds kNoReward and the total stays
    // put.
    EXPECT_EQ(s.store().get_int("coins"), 50 + 2 * reward);
  }
}

TEST(RewardRouters, NoCompletedLevelMeansNoDoubleReward) {
  for (const Channel channel : kChannels) {
    SCOPED_TRACE(name_of(channel));
    Session s;
    s.set_pref_int("coins", 70);
    // At index 0 there is no level before the current one to pay for. Id 5 must then change
    // neither coins nor label, leave the offer showing and write one warning.
    s.open(GameStatus::None, 0);
    s.ui().levelcoins->text = "before";
    const auto warnings = platform::log::count_containing("no completed level", platform::log::Level::warning);
    grant(channel, 5);
    EXPECT_EQ(s.store().get_int("coins"), 70);
    EXPECT_EQ(s.text(s.ui().levelcoins), "before");
    EXPECT_TRUE(RewardManagerMediation::Instance->doubelreward->active_self());
    EXPECT_EQ(platform::log::count_containing("no completed level", platform::log::Level::warning), warnings + 1);
  }
}

TEST(RewardRouters, EveryRewardButtonReachesALiveRouter) {
  {
    // This session has its own scope so that it is gone before the shop session starts; both work
    // through the class-wide RewardManagerMediation::Instance.
    Session s;
    s.set_pref_int("Levels_golf", 1);
    s.open();
    ASSERT_TRUE(done(s.tap("LevelSelection.showAlertPanel")));
    ASSERT_TRUE(done(s.tap("RewardManagerMediation.ShowRewardedAd(1)")));
    EXPECT_EQ(RewardManagerMediation::Instance->current_reward_id(), 1);
    ASSERT_TRUE(done(s.call("RewardManagerMediation.GrantReward()")));
    EXPECT_EQ(s.store().get_int("Levels_golf"), 2);
  }
  shop_test::ShopSession s;
  ASSERT_TRUE(s.open());
  // Checks just that the press left its id in the router. Nothing is granted, so each press
  // replaces the id of the one before. A failed ASSERT leaves the lambda, not the test, so later
  // buttons are still tried.
  const auto pressed = [&](const std::string& binding, int id) {
    SCOPED_TRACE(binding);
    ASSERT_TRUE(done(s.click(binding)));
    EXPECT_EQ(RewardManagerMediation::Instance->current_reward_id(), id);
  };
  ASSERT_TRUE(done(s.click("BallSelection.SelectedBall(9)")));
  pressed("RewardManagerMediation.ShowRewardedAd(3)", 3);
  s.shop().showbuypanel();
  pressed("RewardManagerMediation.ShowRewardedAd(2)", 2);
  ASSERT_TRUE(done(s.click("RewardCoinButtons.CheckForRewardCoinsStatus")));
  pressed("RewardManagerMediation.ShowRewardedAd(4)", 4);
  EXPECT_EQ(platform::log::count_containing("no live RewardManagerMediation"), 0u);
}

// A reward button of the secondary channel: its IdSetter names the reward the router pays next.
platform::Button& secondary_button(shop_test::ShopSession& s, const std::string& name, int id) {
  platform::Object& parent = *game::MenuManager::instance->Mainmmeuscreen;
  platform::Button& b = game::ui::button(s.engine(), parent, name, name, game::ui::Rect::fill(), {});
  auto& setter = b.object().add_component<game::IdSetter>();
  setter.ID = id;
  // The listener keeps a Ref and tests it at each press instead of holding a bare pointer, so a
  // press after the component has gone does nothing.
  platform::Ref<game::IdSetter> ref = &setter;
  b.on_click.add_listener([ref] {
    if (game::IdSetter* i = ref.get()) i->GetId();
  });
  return b;
}

TEST(RewardRouters, TheSecondaryRouterKeepsItsIdFromOnePressToTheNextVideos) {
  shop_test::ShopSession s;
  s.set_pref_int("coins", 0);
  ASSERT_TRUE(s.open());
  platform::Button& four = secondary_button(s, "coins video", 4);
  platform::Button& bonus = secondary_button(s, "bonus video", 16);
  s.settle();

  // No button pressed yet: the id the scene left, 0.
  ASSERT_TRUE(done(s.call("RewardManager.OnEndRewardedAds()")));
  EXPECT_EQ(s.pref_int("coins"), 500);

  ASSERT_TRUE(four.press());
  EXPECT_EQ(RewardManager::Instance->_ID, 4);
  ASSERT_TRUE(done(s.call("RewardManager.OnEndRewardedAds()")));
  // Two reports after a single press pay twice: the 500 from before plus 2 x 500 gives 1500.
  ASSERT_TRUE(done(s.call("RewardManager.OnEndRewardedAds()")));
  EXPECT_EQ(s.pref_int("coins"), 1500);

  // The mediated channel's bonus pays nothing here.
  ASSERT_TRUE(bonus.press());
  ASSERT_TRUE(done(s.call("RewardManager.OnEndRewardedAds()")));
  EXPECT_EQ(s.pref_int("coins"), 1500);
  EXPECT_FALSE(s.store().has("TotalCoins"));

  // Without a router a press names nothing and breaks nothing.
  s.engine().destroy(RewardManager::Instance->object());
  s.settle();
  // The router must really be gone here, or the press below would only set its _ID again and prove
  // nothing about GetId without one.
  ASSERT_FALSE(RewardManager::Instance);
  EXPECT_TRUE(four.press());
  EXPECT_EQ(s.pref_int("coins"), 1500);
}

}  // namespace
