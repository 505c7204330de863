// The manager's own life: what it starts and in which order, the test units, surviving scene
// loads beside a second copy, the callers that reach it, and a manager that is gone before its
// reports arrive.
#include "tests/scripts/ads/ads_fixture.h"

namespace {

using namespace ads_test;

TEST(AdsManagerLife, StartsTheServicesAndTheFormatsOnceTheMediationServiceIsUp) {
  AdsSession s;
  EXPECT_TRUE(s.mediation().is_initialised());
  EXPECT_TRUE(s.network().is_initialised());
  EXPECT_TRUE(s.mediation().is_interstitial_ready(s.settings().Interstitial_ID));
  EXPECT_TRUE(s.mediation().is_rewarded_ready(s.settings().Rewarded_ID));
  EXPECT_FALSE(s.mediation().is_app_open_ready(s.settings().AppOpen_ID)) << "the mediated app-open unit waits for its control";
  ASSERT_TRUE(s.ads()._appOpenAd);
  EXPECT_EQ(s.ads()._appOpenAd->unit_id(), s.settings().NetworkAppOpen_ID);
  EXPECT_EQ(s.ads().minAdInterval, 10.0f);
  EXPECT_EQ(s.ads().lastAdTime, 0.0f);
}

TEST(AdsManagerLife, TheTestSwitchPutsTheAdNetworksTestUnitsIn) {
  auto settings = ads_test::test_settings();
  settings.networkTestAds = true;
  AdsSession s(settings);
  std::vector<std::string> units;
  for (const auto& v : s.network().views()) units.push_back(v.unit_id);
  EXPECT_EQ(units, std::vector<std::string>(3, platform::AdNetwork::kTestBanner));
  EXPECT_EQ(s.ads()._appOpenAd->unit_id(), platform::AdNetwork::kTestAppOpen);
  EXPECT_EQ(s.ads().NetworkRewardInterstitial_ID, platform::AdNetwork::kTestRewardedInterstitial);
  EXPECT_EQ(s.ads().Interstitial_ID, settings.Interstitial_ID) << "the mediated units stay";
}

TEST(AdsManagerLife, SurvivesSceneLoadsAndASecondManagerRunsBesideTheFirst) {
  AdsSession s;
  game::AdsManager* first = &s.ads();
  ASSERT_TRUE(done(s.load_scene("main menu")));
  ASSERT_TRUE(done(s.load_scene("first")));  // builds a second manager
  const auto managers = s.e.find_objects_of_type<game::AdsManager>();
  ASSERT_EQ(managers.size(), 2u);
  EXPECT_EQ(game::AdsManager::Instance.get(), first);
  // Each runs its own start-up: both hear the app leave the foreground.
  s.network().set_app_state(platform::AppState::background);
  s.rt.step(3);
  EXPECT_EQ(platform::log::count_containing(std::string("AppState Here is : ") + platform::app_state_name(platform::AppState::background)), 2u);
}

TEST(AdsManagerLife, TheScreensReachTheManager) {
  AdsSession s;
  // The main menu and the level selection show the adaptive banner when they open.
  ASSERT_TRUE(done(s.load_scene("main menu")));
  EXPECT_TRUE(s.banner_shown(s.settings().NetworkAdeptiveBanner_ID));
  // A reward button of the menu asks for the rewarded video.
  ASSERT_TRUE(done(s.call("RewardManagerMediation.ShowRewardedAd(4)")));
  EXPECT_EQ(s.shown("AdsManager.RewardAdBreak"), true);
  s.ads().DesstroyBanner();
  s.open();  // the gameplay scene's level list
  EXPECT_TRUE(s.banner_shown(s.settings().NetworkAdeptiveBanner_ID));
}

TEST(AdsManagerLife, TheSplashAsksForTheAppOpenAdAndTheBanner) {
  AdsSession s;
  s.set_pref_int("privacy", 1);
  ASSERT_TRUE(done(s.load_scene("splashscreen")));
  s.rt.run_for(4.1);
  EXPECT_EQ(s.on_screen(), "app open");
  EXPECT_TRUE(s.banner_shown(s.settings().NetworkAdeptiveBanner_ID));
}

TEST(AdsManagerLife, AManagerDestroyedWithReportsOnTheirWayActsOnNone) {
  AdsSession s(test_settings(), false);
  // Everything asked for answers a second later, after the manager has gone.
  platform::AdUnitBehaviour slow = s.mediation().behaviour(s.settings().Interstitial_ID);
  slow.load_latency = 1;
  slow.fill = false;
  s.set_mediation_behaviour(s.settings().Interstitial_ID, slow);
  s.network_behaviour().load_latency = 1;
  s.apply_network_behaviour();
  s.remote_settings().latency = 1;
  s.remote_settings().set_remote("cool_time_golf_zel", "30");
  ASSERT_TRUE(done(s.load_scene("first")));
  ASSERT_TRUE(done(s.wait_until([&] { return s.mediation().is_initialised(); }, 1, "the mediation service starting")));
  s.rt.step();  // the formats have asked for their first loads
  s.ads().ShowRewardedInterstitialWithLoading();
  s.ads().FetchRemoteforCoolTimer();
  s.ads().ShowBigBanner();
  s.e.destroy(s.ads().object());
  s.rt.step();
  ASSERT_FALSE(game::AdsManager::Instance);
  EXPECT_TRUE(s.network().views().empty()) << "the banner views go with the manager";

  s.network().set_app_state(platform::AppState::background);
  s.rt.run_for(80);
  EXPECT_EQ(s.delivered(AdFormat::interstitial, AdEvent::load_failed, s.settings().Interstitial_ID), 1u)
      << "the failure on its way arrives, and no retry follows it";
  EXPECT_FALSE(platform::log::contains("Rewarded interstitial ad loaded"));
  EXPECT_FALSE(platform::log::contains("Updated Ad Cooldown Interval"));
  EXPECT_FALSE(platform::log::contains("AppState Here is"));
}

// Services that call back on a worker thread: every report still reaches the manager on the main
// thread, so the cooldown, the rewards, the banners' hiding and the foreground return work as they
// do at home.
TEST(AdsManagerLife, ReportsFromAnotherThreadAreHandledOnTheMainThread) {
  AdsSession s(test_settings(), false);
  s.mediation().deliver_off_main_thread = true;
  s.network().deliver_off_main_thread = true;
  s.remote_settings().deliver_off_main_thread = true;
  s.remote_settings().set_remote("cool_time_golf_zel", "25");
  s.start();
  for (const auto& v : s.network().views()) EXPECT_FALSE(v.shown) << v.unit_id;
  s.ads().FetchRemoteforCoolTimer();
  s.rt.step(4);
  EXPECT_EQ(s.ads().minAdInterval, 25.0f);
  s.play(0);
  s.set_pref_int("coins", 0);
  ASSERT_TRUE(done(s.call("RewardManagerMediation.ShowRewardedAd(4)")));
  s.rt.run_for(5.1);
  ASSERT_EQ(s.on_screen(), "rewarded");
  s.close_ad();
  s.rt.step(3);
  EXPECT_EQ(s.pref_int("coins"), 500);

  s.ads().ShowRewardedInterstitialWithLoading();
  s.rt.run_for(6.1);
  ASSERT_EQ(s.on_screen(), "rewarded interstitial");
  s.close_ad();
  s.rt.step(3);
  EXPECT_EQ(s.pref_int("coins"), 1000);

  s.network().set_app_state(platform::AppState::background);
  s.rt.step(3);
  s.network().set_app_state(platform::AppState::foreground);
  s.rt.step(3);
  EXPECT_EQ(s.on_screen(), "app open");
}

// A player cannot reach the game through an advertisement; the session's taps wait for it too.
TEST(AdsManagerLife, NothingUnderAFullScreenAdvertisementCanBeTapped) {
  AdsSession s;
  s.play(1);  // past the first level's tutorial
  s.run_to(10.5);
  constexpr const char* kButton = "UIManager.pasuebtn()";
  ASSERT_TRUE(s.can_tap(kButton));
  s.ads().ShowInterstitial();
  ASSERT_EQ(s.on_screen(), "interstitial");
  EXPECT_FALSE(s.can_tap(kButton));
  const test_support::Step tap = s.tap(kButton);
  EXPECT_NE(tap.error.find("an advertisement (interstitial) covers the screen"), std::string::npos) << tap.error;
  s.close_ad();
  EXPECT_TRUE(done(s.tap(kButton)));
}

}  // namespace
