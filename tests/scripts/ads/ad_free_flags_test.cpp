// The ad-free flags against every routine that shows something: "ADSUNLOCK" stops interstitials,
// app-open ads and banners from any routine, "banner" stops every banner, "RemoveAds" only the
// remotely switched requests; rewarded formats are the player's choice and always show. The
// overlay routines still show their panel.
#include "tests/scripts/ads/ads_fixture.h"

#include "scripts/ads/BigBannerAdPanel.h"

namespace {

using namespace ads_test;

enum class Flag { none, ADSUNLOCK, banner, RemoveAds };
constexpr Flag kFlags[] = {Flag::none, Flag::ADSUNLOCK, Flag::banner, Flag::RemoveAds};

const char* name_of(Flag f) {
  switch (f) {
    case Flag::none: return "no flag";
    case Flag::ADSUNLOCK: return "ADSUNLOCK";
    case Flag::banner: return "banner";
    case Flag::RemoveAds: return "RemoveAds";
  }
  return "";
}

enum class Kind { interstitial, app_open, banner, rewarded, remote_interstitial };

struct Routine {
  const char* name;
  Kind kind;
  // Runs the routine and says whether its advertisement appeared.
  std::function<bool(AdsSession&)> shows;
  // The routine's overlay panel, when it has one: it shows whatever the flags.
  const char* panel = nullptr;
  double panel_wait = 0;  // until the advertisement's moment
};

bool shows_full_screen(AdsSession& s, const char* format) {
  if (s.on_screen() == format) return true;
  // Reports and shows of the ad network reach the screen a frame or two later.
  s.rt.step(3);
  return s.on_screen() == format;
}

bool stopped_by(Flag f, Kind k) {
  switch (f) {
    case Flag::none: return false;
    case Flag::ADSUNLOCK:
      return k == Kind::interstitial || k == Kind::remote_interstitial || k == Kind::app_open || k == Kind::banner;
    case Flag::banner: return k == Kind::banner;
    case Flag::RemoveAds: return k == Kind::remote_interstitial;
  }
  return false;
}

std::vector<Routine> routines() {
  auto overlay = [](const char* op, double seconds, const char* format) {
    return [op, seconds, format](AdsSession& s) {
      EXPECT_TRUE(done(s.call(std::string("AdsManager.") + op + "()")));
      s.rt.run_for(seconds + 0.1);
      return shows_full_screen(s, format);
    };
  };
  auto banner = [](const char* op, std::string unit) {
    return [op, unit = std::move(unit)](AdsSession& s) {
      EXPECT_TRUE(done(s.call(std::string("AdsManager.") + op + "()")));
      s.rt.run_for(0.6);  // past the delayed shows
      return s.banner_shown(unit);
    };
  };
  const auto settings = ads_test::test_settings();
  return {
      {"ShowInterstitial", Kind::interstitial,
       [](AdsSession& s) {
         s.ads().ShowInterstitial();
         return shows_full_screen(s, "interstitial");
       }},
      {"interstitialwithloading", Kind::interstitial, overlay("interstitialwithloading", 3, "interstitial"), "AdBreak",
       3},
      {"ShowAdIfReady", Kind::app_open,
       [](AdsSession& s) {
         s.ads().ShowAdIfReady();
         return shows_full_screen(s, "app open");
       }},
      {"ShowAppOpen", Kind::app_open, overlay("ShowAppOpen", 5, "app open"), "AdBreakAppopn", 5},
      {"ShowAdpBanner", Kind::banner, banner("ShowAdpBanner", settings.NetworkAdeptiveBanner_ID)},
      {"LoadAdaptiveBanner", Kind::banner, banner("LoadAdaptiveBanner", settings.NetworkAdeptiveBanner_ID)},
      {"ShowingToPBannerNew", Kind::banner, banner("ShowingToPBannerNew", settings.NetworkSmallBanner_ID)},
      {"ShowBottomBannerWithDelay", Kind::banner, banner("ShowBottomBannerWithDelay", settings.NetworkSmallBanner_ID)},
      {"TopBannerNetworksmallnew", Kind::banner, banner("TopBannerNetworksmallnew", settings.NetworkSmallBanner_ID)},
      {"ShowBigBanner", Kind::banner, banner("ShowBigBanner", settings.NetworkBigBanner_ID)},
      {"ShowNetworkBigBanner", Kind::banner, banner("ShowNetworkBigBanner", settings.NetworkBigBanner_ID)},
      {"BigBannerAdPanel", Kind::banner,
       [unit = settings.NetworkBigBanner_ID](AdsSession& s) {
         s.find("AdsManager.loadingWithBigBanner")->set_active(true);
         return s.banner_shown(unit);
       }},
      {"ShowRewardedAds", Kind::rewarded, overlay("ShowRewardedAds", 5, "rewarded"), "RewardAdBreak", 5},
      {"ShowRewardedInterstitialWithLoading", Kind::rewarded,
       overlay("ShowRewardedInterstitialWithLoading", 6, "rewarded interstitial"), "AdBreakAppopn", 6},
      {"PlayRCAd", Kind::remote_interstitial,
       [](AdsSession& s) {
         s.set_remote("gameplay_rc", "on");
         EXPECT_TRUE(done(s.call("UIManager.PlayRCAd(\"gameplay_rc\")")));
         return shows_full_screen(s, "interstitial");
       }},
  };
}

TEST(AdFreeFlags, EachFlagStopsItsFormatsInEveryRoutineAndNothingElse) {
  for (const Routine& r : routines())
    for (const Flag flag : kFlags) {
      SCOPED_TRACE(testing::Message() << r.name << " with " << name_of(flag));
      AdsSession s;
      s.play(0);
      s.run_to(10.5);  // past the cooldown from start-up
      if (flag != Flag::none) s.set_pref_int(name_of(flag), 1);
      // Every banner view and the app-open ad are loaded and hidden by now; the mediated app-open
      // unit loads only on request.
      ASSERT_TRUE(s.ads()._appOpenAd);
      s.mediation().load_app_open(s.settings().AppOpen_ID);
      s.rt.step(2);
      EXPECT_EQ(r.shows(s), !stopped_by(flag, r.kind));
    }
}

TEST(AdFreeFlags, TheOverlayRoutinesShowTheirPanelWhateverTheFlags) {
  for (const Routine& r : routines()) {
    if (!r.panel) continue;
    for (const Flag flag : kFlags) {
      SCOPED_TRACE(testing::Message() << r.name << " with " << name_of(flag));
      AdsSession s;
      if (flag != Flag::none) s.set_pref_int(name_of(flag), 1);
      const std::string panel = std::string("AdsManager.") + r.panel;
      ASSERT_TRUE(done(s.call(std::string("AdsManager.") + r.name + "()")));
      s.rt.run_for(r.panel_wait - 0.2);
      EXPECT_EQ(s.shown(panel), true);
      s.rt.run_for(0.4);
      EXPECT_EQ(s.shown(panel), false);
    }
  }
}

TEST(AdFreeFlags, AFlaggedRequestEndsWithoutALogLine) {
  for (const Flag flag : {Flag::ADSUNLOCK, Flag::banner}) {
    SCOPED_TRACE(name_of(flag));
    AdsSession s;
    s.set_pref_int(name_of(flag), 1);
    platform::log::clear_captured();
    if (flag == Flag::ADSUNLOCK) {
      s.ads().ShowInterstitial();  // inside the cooldown: it would say so without the flag
      s.ads().ShowAdIfReady();
    }
    s.ads().ShowAdpBanner();
    s.ads().ShowingToPBannerNew();  // would log "ads" first
    for (const auto& line : platform::log::captured()) ADD_FAILURE() << line.text;
  }
}

}  // namespace
