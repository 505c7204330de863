// The full-screen formats: reloads with back-off, reloads after a close, the resume handlers'
// bonus, rewards through the mediated router and the ad network's rewarded interstitial, and the
// ad network's app-open ad.
#include "tests/scripts/ads/ads_fixture.h"

#include "scripts/progress/RewardManagerMediation.h"

namespace {

using namespace ads_test;

// Real seconds between one failed load of the unit and the next.
std::vector<double> gaps_between_failures(AdsSession& s, AdFormat format, const std::string& unit) {
  // Failures are taken in delivery order and filtered by format, event and unit, so that another
  // unit's retries do not shorten a gap.
  std::vector<double> times;
  for (const auto& r : s.mediation().delivered())
    if (r.format == format && r.event == AdEvent::load_failed && r.unit_id == unit) times.push_back(r.time);
  std::vector<double> gaps;
  // Starting at one gives one gap fewer than there are failures, and an empty result for none or a
  // single one.
  for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}

void expect_gaps(const std::vector<double>& gaps, const std::vector<double>& expected) {
  // A failed assertion here leaves only this helper, and the calling test goes on. Gaps beyond the
  // expected ones are ignored.
  ASSERT_GE(gaps.size(), expected.size());
  // A failure is reported a frame after its load.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.05) << "gap " << i;
}

TEST(FullScreenFormats, FailedLoadsRetryAfterADoublingWaitCappedAtAMinuteAndAFillResetsIt) {
  // The session is not started yet, so the very first load already fails and the wait sequence
  // begins at its first step.
  AdsSession s(ads_test::test_settings(), false);
  s.mediation().fix_all_fill(false);
  ASSERT_TRUE(done(s.load_scene("first")));
  // The waits add up to 190 s, and one more second lets the last failure be reported. Seven gaps
  // need eight failures: one at the start and one after each wait. The second 64 shows that the
  // doubling has stopped; otherwise it would be 128.
  s.rt.run_for(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
  const std::vector<double> doubling = {2, 4, 8, 16, 32, 64, 64};
  {
    SCOPED_TRACE("interstitial");
    expect_gaps(gaps_between_failures(s, AdFormat::interstitial, s.settings().Interstitial_ID), doubling);
  }
  {
    SCOPED_TRACE("rewarded, with its own counter");
    expect_gaps(gaps_between_failures(s, AdFormat::rewarded, s.settings().Rewarded_ID), doubling);
  }
  // A retry of each format is still scheduled at this point, so the sequence does not give up
  // after reaching the cap.
  EXPECT_TRUE(s.ads().is_invoking("LoadInterstitial"));
  EXPECT_TRUE(s.ads().is_invoking("LoadRewardedAd"));

  // The next retry fills: the counter starts again, and the next failure waits 2 s.
  s.mediation().fix_all_fill(true);
  // The limit of 70 s is longer than the largest wait of 64 s, so the pending retry is sure to
  // fall within it.
  ASSERT_TRUE(done(s.wait_until([&] { return s.mediation().is_interstitial_ready(s.settings().Interstitial_ID); }, 70,
                                "the retry filling")));
  EXPECT_EQ(s.ads().retryAttempt, 0);
  s.mediation().fix_all_fill(false);
  s.ads().ShowInterstitial();
  ASSERT_EQ(s.on_screen(), "interstitial");
  s.close_ad();
  // Closing the ad triggers a reload that fails at once, and the retries follow after 2 and then 4
  // s. Half a second more covers the reporting, and the next retry, 8 s later, stays outside.
  s.rt.run_for(2 + 4 + 0.5);
  const auto gaps = gaps_between_failures(s, AdFormat::interstitial, s.settings().Interstitial_ID);
  // The check must stop the test here, because the two indexes below count back from the end. The
  // long gap between the earlier failures and this new run is not looked at.
  ASSERT_GE(gaps.size(), 9u);
  EXPECT_NEAR(gaps[gaps.size() - 2], 2, 0.05);
  EXPECT_NEAR(gaps[gaps.size() - 1], 4, 0.05);
}

TEST(FullScreenFormats, AClosedOrFailedInterstitialIsLoadedAgainAtOnce) {
  AdsSession s;
  // The default cooldown runs ten seconds from start-up, so an earlier request would be turned
  // down.
  s.run_to(10.5);
  s.ads().ShowInterstitial();
  ASSERT_EQ(s.on_screen(), "interstitial");
  // An ad is used up by being shown. While it is on screen the unit is empty, and readiness after
  // the close can only come from a new load.
  EXPECT_FALSE(s.mediation().is_interstitial_ready(s.settings().Interstitial_ID));
  s.close_ad();
  s.rt.step(3);
  EXPECT_TRUE(s.mediation().is_interstitial_ready(s.settings().Interstitial_ID));

  // The present behaviour is read and only the display flag changed, so loads go on filling and
  // the unit can become ready again.
  auto b = s.mediation().behaviour(s.settings().Interstitial_ID);
  b.display_fails = true;
  s.set_mediation_behaviour(s.settings().Interstitial_ID, b);
  s.ads().interstitialwithloading();
  s.rt.run_for(3.1);
  EXPECT_EQ(s.on_screen(), "");
  s.rt.step(3);
  EXPECT_TRUE(s.mediation().is_interstitial_ready(s.settings().Interstitial_ID));
}

TEST(FullScreenFormats, OnlyWithTheResumeHandlersDoesEachDisplayedInterstitialPayABonus) {
  AdsSession s;
  s.run_to(10.5);
  s.ads().ShowInterstitial();
  s.close_ad();
  // No value at all, rather than zero, shows that the preference was never written by the first
  // display.
  EXPECT_EQ(s.pref_int("TotalCoins"), std::nullopt);

  ASSERT_TRUE(done(s.call("AdsManager.ResumeInitializeInterstitialAds()")));
  EXPECT_TRUE(platform::log::contains("Resume Interstitial"));
  s.rt.step(3);
  ASSERT_TRUE(s.mediation().is_interstitial_ready(s.settings().ResumeInterstitial_ID));
  // The second show needs its own ten seconds, counted from the manager's record of the last one.
  s.run_to(s.ads().lastAdTime + 10.1);
  s.ads().ShowInterstitial();
  s.close_ad();
  // Exactly 100 means the handlers paid once for this display; a handler registered twice would
  // give 200.
  EXPECT_EQ(s.pref_int("TotalCoins"), 100);
  // The resume unit's own display pays the same bonus.
  s.mediation().show_interstitial(s.settings().ResumeInterstitial_ID);
  s.close_ad();
  EXPECT_EQ(s.pref_int("TotalCoins"), 200);
}

TEST(FullScreenFormats, TheResumeRoutineEndsInRewardSixteen) {
  AdsSession s;
  // Entering play provides the reward router that the test asserts below; the reward sixteen set
  // by the routine is kept there.
  s.play(0);
  // The other balance starts at a known value, so the end can show that the 50 coins went to
  // TotalCoins and left this one alone.
  s.set_pref_int("coins", 1000);
  ASSERT_TRUE(game::RewardManagerMediation::Instance);
  ASSERT_TRUE(done(s.call("AdsManager.Resumeinterstitialwithloading()")));
  // The first panel gives way after about three seconds to the reward panel, and five more bring
  // up the ad.
  s.rt.run_for(3.1);
  EXPECT_EQ(s.shown("AdsManager.MyAdsBreak"), false);
  EXPECT_EQ(s.shown("AdsManager.RewardAdBreak"), true);
  EXPECT_EQ(game::RewardManagerMediation::Instance->current_reward_id(), 16);
  s.rt.run_for(5);
  ASSERT_EQ(s.on_screen(), "rewarded");
  EXPECT_TRUE(s.ads().is_invoking("LoadRewardedAd")) << "a second load follows the show 4 s later";
  s.close_ad();
  s.rt.step(3);
  EXPECT_EQ(s.pref_int("TotalCoins"), 50);
  EXPECT_EQ(s.pref_int("coins"), 1000);
  // The router goes back to -1 once it has paid, so no reward stays pending for the next ad.
  EXPECT_EQ(game::RewardManagerMediation::Instance->current_reward_id(), -1);
}

TEST(FullScreenFormats, ARewardWithoutARouterIsLoggedAndLost) {
  AdsSession s;
  // This is the precondition of the test: without entering play there is no router, yet the ad
  // itself still shows.
  ASSERT_FALSE(game::RewardManagerMediation::Instance);
  s.ads().ShowRewardedAds();
  s.rt.run_for(5.1);
  ASSERT_EQ(s.on_screen(), "rewarded");
  s.close_ad();
  s.rt.step(3);
  EXPECT_TRUE(platform::log::contains("rewardmanager instance not found"));
}

TEST(FullScreenFormats, ARewardedInterstitialPaysFiveHundredCoinsWhateverTheServiceSays) {
  AdsSession s;
  s.set_pref_int("coins", 40);
  // The service announces a type and an amount unlike the real payout. The balance becomes 40 +
  // 500 = 540, not 47, while the log still carries the announced values.
  s.network_behaviour().reward = {"gems", 7};
  s.apply_network_behaviour();
  s.ads().ShowRewardedInterstitialWithLoading();
  EXPECT_EQ(s.shown("AdsManager.AdBreakAppopn"), true);
  s.rt.run_for(6.1);
  ASSERT_EQ(s.on_screen(), "rewarded interstitial");
  s.close_ad();
  s.rt.step(3);
  EXPECT_EQ(s.pref_int("coins"), 540);
  EXPECT_TRUE(platform::log::contains("Rewarded interstitial ad rewarded the user. Type: gems, amount: 7."));
}

TEST(FullScreenFormats, ARewardedInterstitialThatLoadsTooLateStaysHeldUntilTheNextRoutine) {
  AdsSession s;
  // A load of 8 s outlasts the routine of about 6. At 6.1 s the panel is gone and nothing shows;
  // at 9.1 s the ad has arrived and is only held.
  s.network_behaviour().load_latency = 8;
  s.apply_network_behaviour();
  s.ads().ShowRewardedInterstitialWithLoading();
  s.rt.run_for(6.1);
  EXPECT_EQ(s.on_screen(), "");
  EXPECT_EQ(s.shown("AdsManager.AdBreakAppopn"), false);
  s.rt.run_for(3);
  ASSERT_TRUE(s.ads()._rewardedInterstitialAd);
  EXPECT_EQ(s.on_screen(), "");
  s.ads().ShowRewardedInterstitialWithLoading();
  // The check comes directly after the call, long before the new 8 s load can deliver, so an empty
  // holder means the old ad was dropped.
  EXPECT_FALSE(s.ads()._rewardedInterstitialAd) << "the next routine drops it for a fresh one";
  EXPECT_EQ(s.network().last_keywords(), std::vector<std::string>{game::AdsManager::kRewardedInterstitialKeyword});
}

TEST(FullScreenFormats, AFailedAppOpenLoadIsLoggedAndKeepsTheHeldAd) {
  AdsSession s;
  // The address is remembered because a mere test for a held ad would also pass if another one had
  // taken its place.
  platform::FullScreenAd* held = s.ads()._appOpenAd.get();
  ASSERT_TRUE(held);
  s.fill(false);
  s.ads().LoadAd();
  s.rt.step(3);
  EXPECT_TRUE(platform::log::contains("App open ad failed to load an ad with error : "));
  EXPECT_EQ(s.ads()._appOpenAd.get(), held);
}

TEST(FullScreenFormats, AClosedAppOpenAdIsReplacedByAFreshLoad) {
  AdsSession s;
  s.ads().ShowAdIfReady();
  s.rt.step(3);
  ASSERT_EQ(s.on_screen(), "app open");
  platform::FullScreenAd* shown = s.ads()._appOpenAd.get();
  s.close_ad();
  s.rt.step(3);
  EXPECT_TRUE(platform::log::contains("App open ad full screen content closed."));
  ASSERT_TRUE(s.ads()._appOpenAd);
  EXPECT_NE(s.ads()._appOpenAd.get(), shown);
  // The replacement must still be unshown and usable, not just a different object.
  EXPECT_TRUE(s.ads()._appOpenAd->can_show());
}

TEST(FullScreenFormats, TheMediatedAppOpenAdHidesItsPanelWhenItCloses) {
  AdsSession s;
  // The mediated app-open unit is set up explicitly here, and its readiness is asserted before the
  // routine is started.
  ASSERT_TRUE(done(s.call("AdsManager.InitializedEventAppopen()")));
  s.rt.step(3);
  ASSERT_TRUE(s.mediation().is_app_open_ready(s.settings().AppOpen_ID));
  s.ads().ShowAppOpen();
  s.rt.run_for(5.1);
  ASSERT_EQ(s.on_screen(), "app open");
  // Another routine shows the same panel while the ad is up.
  s.find("AdsManager.AdBreakAppopn")->set_active(true);
  s.close_ad();
  s.rt.step(3);
  EXPECT_EQ(s.shown("AdsManager.AdBreakAppopn"), false);
  EXPECT_TRUE(s.mediation().is_app_open_ready(s.settings().AppOpen_ID));
}

}  // namespace
