// The loading overlays before full-screen advertisements: each shows its panel at once, waits in
// scaled or real time, acts and hides its panel.
#include "tests/scripts/ads/ads_fixture.h"

#include "scripts/progress/RewardManagerMediation.h"

namespace {

using namespace ads_test;

// One row of the table: `routine` and `panel` are member names that the tests prefix with
// "AdsManager." to call the routine and to look the panel up.
struct Overlay {
  const char* routine;
  const char* panel;
  double seconds;
  bool real_time;
};

constexpr Overlay kOverlays[] = {
    {"interstitialwithloading", "AdBreak", 3, false},
    {"ShowRewardedAds", "RewardAdBreak", 5, false},
    {"ShowAppOpen", "AdBreakAppopn", 5, false},
    {"Forceinterstitialwithloading", "AdBreak", 3, true},
    {"Resumeinterstitialwithloading", "MyAdsBreak", 3, true},
    {"ActivateLoading", "loadingWithBigBanner", 6, true},
    {"ShowRewardedInterstitialWithLoading", "AdBreakAppopn", 6, true},
};

TEST(Overlays, EachPanelStaysItsWaitInScaledOrRealTime) {
  for (const Overlay& o : kOverlays) {
    SCOPED_TRACE(o.routine);
    AdsSession s;
    const std::string panel = std::string("AdsManager.") + o.panel;
    ASSERT_TRUE(done(s.call(std::string("AdsManager.") + o.routine + "()")));
    EXPECT_EQ(s.shown(panel), true);
    // With the game's time stopped, only the real-time waits run out.
    s.e.time().set_time_scale(0);
    // Run with the scale at 0, this 3.1 s for a 3 s row ends a real-time wait but adds nothing to
    // a scaled one.
    s.rt.run_for(o.seconds + 0.1);
    EXPECT_EQ(s.shown(panel), !o.real_time);
    s.e.time().set_time_scale(1);
    // A scaled 3 s wait has now counted 2.8 s, so its panel must still be up; the next 0.3 s takes
    // it to 3.1 s and past its end.
    s.rt.run_for(o.seconds - 0.2);
    EXPECT_EQ(s.shown(panel), !o.real_time);
    s.rt.run_for(0.3);
    EXPECT_EQ(s.shown(panel), false);
  }
}

TEST(Overlays, TheForceAndLoadingRoutinesShowNoAdvertisement) {
  for (const char* routine : {"Forceinterstitialwithloading", "ActivateLoading"}) {
    SCOPED_TRACE(routine);
    AdsSession s;
    ASSERT_TRUE(done(s.call(std::string("AdsManager.") + routine + "()")));
    // Longer than the 6 s of ActivateLoading, so an advertisement opened at the end of either wait
    // would already be counted.
    s.rt.run_for(6.5);
    EXPECT_EQ(s.screen().opened(), 0u);
  }
}

TEST(Overlays, TheInterstitialOverlayNeitherWaitsForTheCooldownNorRestartsIt) {
  AdsSession s;
  s.ads().interstitialwithloading();
  s.rt.run_for(3.1);
  EXPECT_EQ(s.on_screen(), "interstitial") << "3 s after start-up, inside the cooldown";
  // Still the start value although an advertisement is on screen, so this path leaves the
  // cooldown's time stamp alone.
  EXPECT_EQ(s.ads().lastAdTime, 0.0f);
}

TEST(Overlays, TheResumeRoutineWithoutARouterStillHidesItsPanel) {
  AdsSession s;
  // The case depends on there being no router; with one present the routine could take another
  // path after its wait.
  ASSERT_FALSE(game::RewardManagerMediation::Instance);
  s.ads().Resumeinterstitialwithloading();
  s.rt.run_for(3.1);
  EXPECT_EQ(s.shown("AdsManager.MyAdsBreak"), false);
  EXPECT_EQ(s.shown("AdsManager.RewardAdBreak"), false);
}

TEST(Overlays, TwoRoutinesOnOnePanelEachHideItWhenTheyEnd) {
  AdsSession s;
  s.ads().Forceinterstitialwithloading();
  s.rt.run_for(2);
  s.ads().interstitialwithloading();
  // At 3.1 s the first routine's wait is over, while the second is only 1.1 s into its own 3 s.
  s.rt.run_for(1.1);
  EXPECT_EQ(s.shown("AdsManager.AdBreak"), false) << "the first routine's end hides the panel the second showed";
  s.rt.run_for(2);
  EXPECT_EQ(s.on_screen(), "interstitial") << "the second goes on to its advertisement";
}

}  // namespace
