// The banners: the ad network's three views start hidden and show on request, a refreshed ad hides
// its view until the next request, hiding keeps the view for the next show, and a panel with the
// big banner shows it exactly while the panel is enabled.
#include "tests/scripts/ads/ads_fixture.h"

#include "scripts/ads/BigBannerAdPanel.h"

namespace {

using namespace ads_test;
using platform::BannerPosition;
using platform::BannerSize;

TEST(Banners, StartUpCreatesTheBigTheSmallAndTheAdaptiveViewAllHidden) {
  for (const bool test_mode : {false, true}) {
    SCOPED_TRACE(test_mode ? "mediation test mode" : "normal");
    auto settings = ads_test::test_settings();
    settings.MediationTest = test_mode;
    settings.BigBannerPosition = BannerPosition::top_right;
    settings.AdeptiveBannerPosition = BannerPosition::top;
    AdsSession s(settings);
    std::vector<std::string> units;
    // The units are collected in the order the network lists its views and compared as a whole
    // list, so a missing, extra or reordered view fails the test.
    for (const auto& v : s.network().views()) {
      units.push_back(v.unit_id);
      EXPECT_TRUE(v.loaded);
      EXPECT_FALSE(v.shown) << v.unit_id;
    }
    const auto& set = s.settings();
    // Mediation test mode leaves out the small banner: two views instead of three.
    const std::vector<std::string> expected =
        test_mode ? std::vector<std::string>{set.NetworkBigBanner_ID, set.NetworkAdeptiveBanner_ID}
                  : std::vector<std::string>{set.NetworkBigBanner_ID, set.NetworkSmallBanner_ID,
                                             set.NetworkAdeptiveBanner_ID};
    EXPECT_EQ(units, expected);
    EXPECT_EQ(s.view(set.NetworkBigBanner_ID)->size, BannerSize::medium_rectangle);
    EXPECT_EQ(s.view(set.NetworkBigBanner_ID)->position, BannerPosition::top_right);
    EXPECT_EQ(s.view(set.NetworkAdeptiveBanner_ID)->size, BannerSize::anchored_adaptive);
    EXPECT_EQ(s.view(set.NetworkAdeptiveBanner_ID)->position, BannerPosition::top);
    // Without the small view its show does nothing.
    s.ads().TopBannerNetworksmallnew();
    // The call above is made in both modes. In test mode there is no small view, and the request
    // must pass without creating or showing one.
    EXPECT_EQ(s.banner_shown(set.NetworkSmallBanner_ID), !test_mode);
    if (!test_mode) {
      EXPECT_EQ(s.view(set.NetworkSmallBanner_ID)->position, BannerPosition::top);
    }
  }
}

TEST(Banners, TheAdaptiveBannerIsMadeOnFirstRequestAndShownOnTheNext) {
  AdsSession s;
  const std::string unit = s.settings().NetworkAdeptiveBanner_ID;
  // Start-up has already made this view, so it is dropped to bring back the state in which a
  // request has to create it.
  s.ads().AdeptivebannerView.reset();
  ASSERT_FALSE(s.view(unit));
  s.ads().ShowAdpBanner();
  ASSERT_TRUE(s.view(unit));
  s.rt.step(3);
  EXPECT_TRUE(s.view(unit)->loaded);
  // The first request only creates and loads the view. A caller who wants it on screen has to ask
  // again once it exists.
  EXPECT_FALSE(s.view(unit)->shown);
  s.ads().ShowAdpBanner();
  EXPECT_TRUE(s.banner_shown(unit));
  // Three views in all means the new adaptive view took the place of the dropped one and the
  // second request did not add another.
  EXPECT_EQ(s.network().views().size(), 3u);
}

TEST(Banners, ARefreshedAdHidesItsViewUntilTheNextRequest) {
  // The session is built without starting, so that the five-second refresh is already in force
  // when start-up creates and loads the views.
  AdsSession s(test_settings(), false);
  s.network_behaviour().refresh_seconds = 5;
  s.apply_network_behaviour();
  s.start();
  const std::string unit = s.settings().NetworkAdeptiveBanner_ID;
  s.ads().ShowAdpBanner();
  ASSERT_TRUE(s.banner_shown(unit));
  // The count is taken while the banner is on screen. It has to grow by the time the banner
  // disappears, which ties the hiding to a new load and not to some other control.
  const std::size_t loaded_lines = platform::log::count_containing("Adeptivebanner view loaded an ad with response : ");
  // Eight seconds leave room for one refresh at five, but not for a second one at ten.
  ASSERT_TRUE(done(s.wait_until([&] { return !s.banner_shown(unit); }, 8, "the refresh hiding the banner")));
  EXPECT_GT(platform::log::count_containing("Adeptivebanner view loaded an ad with response : "), loaded_lines);
  s.ads().ShowAdpBanner();
  EXPECT_TRUE(s.banner_shown(unit));
}

TEST(Banners, HidingKeepsTheViewForTheNextShowWithoutANewLoad) {
  // The method names are put together into call strings at run time, so the compiler does not
  // notice when one of them is renamed; the row then fails here.
  struct Case {
    const char* show;
    const char* hide;
    std::string unit;
  };
  // A settings object of its own is needed because the table is built before any session exists.
  // Its unit ids must equal those of the default session.
  const auto set = ads_test::test_settings();
  const std::vector<Case> cases = {
      {"ShowBigBanner", "DestroyBigBanner", set.NetworkBigBanner_ID},
      {"ShowNetworkBigBanner", "HideBigBanner", set.NetworkBigBanner_ID},
      {"ShowBigBanner", "DestroyNetworkBigBanner", set.NetworkBigBanner_ID},
      {"ShowAdpBanner", "DesstroyBanner", set.NetworkAdeptiveBanner_ID},
      {"ShowAdpBanner", "DestoryAdeptiveBanner", set.NetworkAdeptiveBanner_ID},
      {"ShowingToPBannerNew", "DestroySmallBanner", set.NetworkSmallBanner_ID},
      {"TopBannerNetworksmallnew", "DestoryBannersmallnew", set.NetworkSmallBanner_ID},
      {"TopBannerNetworksmallnew", "DestroyBottomBanner", set.NetworkSmallBanner_ID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.show) + " / " + c.hide);
    AdsSession s;
    // Start-up's loads are already in this count. It must be unchanged after show, hide and show
    // again, which proves that the second show reuses the loaded ad.
    const std::size_t loads = s.network().delivered("loaded");
    ASSERT_TRUE(done(s.call(std::string("AdsManager.") + c.show + "()")));
    EXPECT_TRUE(s.banner_shown(c.unit));
    ASSERT_TRUE(done(s.call(std::string("AdsManager.") + c.hide + "()")));
    // Despite names such as DestroyBigBanner, the view has to survive the hide call; only its
    // visibility changes.
    ASSERT_TRUE(s.view(c.unit));
    EXPECT_FALSE(s.banner_shown(c.unit));
    ASSERT_TRUE(done(s.call(std::string("AdsManager.") + c.show + "()")));
    EXPECT_TRUE(s.banner_shown(c.unit));
    // A load would be delivered some frames after its request, so the count is compared only after
    // three frames.
    s.rt.step(3);
    EXPECT_EQ(s.network().delivered("loaded"), loads);
  }
}

TEST(Banners, ARequestedBigBannerReplacesTheOldViewAtTheNewPosition) {
  AdsSession s;
  s.ads().ShowBigBanner();
  // The manager's position field is set before the request because the new view takes its position
  // from it. The view that already exists is not expected to move.
  s.ads().BigBannerPosition = BannerPosition::center;
  s.ads().RequestBigBanner();
  const auto views = s.network().views();
  ASSERT_EQ(views.size(), 3u) << "the old view does not stay on screen beside the new one";
  const auto big = s.view(s.settings().NetworkBigBanner_ID);
  EXPECT_EQ(big->position, BannerPosition::center);
  // The old view was on screen, but its replacement starts hidden and needs a show call of its
  // own.
  EXPECT_FALSE(big->shown);
}

TEST(Banners, APanelWithTheBigBannerShowsItWhileEnabledAndHidesItWhenDisabled) {
  for (const bool banner_flag : {false, true}) {
    SCOPED_TRACE(banner_flag ? "banner flag set" : "no flag");
    AdsSession s;
    const std::string unit = s.settings().NetworkBigBanner_ID;
    // The flag has to be stored before the panel is enabled, since enabling it is the moment that
    // decides whether the banner shows.
    if (banner_flag) s.set_pref_int("banner", 1);
    platform::Object& panel = *s.find("AdsManager.loadingWithBigBanner");
    panel.set_active(true);
    EXPECT_EQ(s.banner_shown(unit), !banner_flag);
    // Enabling the panel also moves the manager's banner position to the center, but only when the
    // flag is absent. With the flag set the position stays at bottom.
    EXPECT_EQ(s.ads().BigBannerPosition, banner_flag ? BannerPosition::bottom : BannerPosition::center);
    s.rt.step();
    EXPECT_TRUE(game::BigBannerAdPanel::instance);
    // Another control showed the banner meanwhile: disabling the panel hides it anyway.
    s.ads().bigbannerview->show();
    panel.set_active(false);
    EXPECT_FALSE(s.banner_shown(unit));
  }
}

TEST(Banners, TheLoadingRoutineCarriesTheBigBannerForItsSixSeconds) {
  AdsSession s;
  const std::string unit = s.settings().NetworkBigBanner_ID;
  s.ads().ActivateLoading();
  EXPECT_TRUE(s.banner_shown(unit));
  s.e.time().set_time_scale(0);  // real time: a stopped game does not hold the screen
  // The two waits fall on either side of the six seconds: after 5.9 the panel must still be up,
  // after 6.1 in total it must be gone and the banner with it.
  s.rt.run_for(5.9);
  EXPECT_EQ(s.shown("AdsManager.loadingWithBigBanner"), true);
  s.rt.run_for(0.2);
  EXPECT_EQ(s.shown("AdsManager.loadingWithBigBanner"), false);
  EXPECT_FALSE(s.banner_shown(unit));
}

TEST(Banners, TheMediationUnitsAreCreatedOnlyByTheirControlsAndNeverShown) {
  AdsSession s;
  const auto& set = s.settings();
  // These three controls are called explicitly, and the checks below read the mediation service,
  // not the ad network's views used in the other tests.
  ASSERT_TRUE(done(s.call("AdsManager.InitializeAdaptiveBannerAds()")));
  ASSERT_TRUE(done(s.call("AdsManager.InitializeMRecAds()")));
  ASSERT_TRUE(done(s.call("AdsManager.InitializeTopBannerAds()")));
  EXPECT_TRUE(platform::log::contains("Initializing Adaptive BannerAds"));
  EXPECT_TRUE(platform::log::contains("Creating Both Top Banners"));
  EXPECT_EQ(s.mediation().view_position(set.Adaptive_banner_ID), "top-center");
  EXPECT_EQ(s.mediation().view_extra_parameter(set.Adaptive_banner_ID, "adaptive_banner"), "true");
  EXPECT_EQ(s.mediation().view_position(set.Big_banner_ID), "bottom-left");
  // A second gives the created units time to load, so a view that showed itself on loading would
  // be caught.
  s.rt.run_for(1);
  EXPECT_FALSE(s.mediation().is_view_shown(set.Adaptive_banner_ID));
  EXPECT_FALSE(s.mediation().is_view_shown(set.Big_banner_ID));
}

}  // namespace
