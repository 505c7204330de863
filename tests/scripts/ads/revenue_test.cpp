// Revenue of one impression: an attribution record with the unit's code and the revenue per
// thousand, and for mediated units the "ad_impression" event with its six parameters.
#include "tests/scripts/ads/ads_fixture.h"

#include "platform/services/analytics.h"

namespace {

using namespace ads_test;
using platform::EventParameter;

// One kind of mediated impression. `code` is the number expected in the attribution record, while
// `format` supplies the name expected in the event.
struct Shown {
  const char* what;
  AdFormat format;
  int code;
  // Shows one impression of the unit (the manager's own routine where there is one).
  std::function<void(AdsSession&)> show;
  // A function and not a string, because the unit id is read from the settings of the session that
  // each row creates for itself.
  std::function<std::string(const game::AdsManagerSettings&)> unit;
};

// The rows differ in what has to happen before a show: some units must first be initialised and
// given a few steps, others sit behind an overlay whose wait has to run out. The interstitial and
// resume interstitial share code 3, so only the unit id tells their records apart.
std::vector<Shown> mediated_units() {
  return {
      {"interstitial", AdFormat::interstitial, 3,
       [](AdsSession& s) {
         // ShowInterstitial is asked for only after the start-up cooldown has had time to pass.
         s.run_to(10.5);
         s.ads().ShowInterstitial();
       },
       [](const auto& set) { return set.Interstitial_ID; }},
      {"resume interstitial", AdFormat::interstitial, 3,
       [](AdsSession& s) {
         s.ads().ResumeInitializeInterstitialAds();
         s.rt.step(3);
         // Goes straight to the mediation service, so the case covers the revenue handler without
         // the resume overlay and its wait.
         s.mediation().show_interstitial(s.settings().ResumeInterstitial_ID);
       },
       [](const auto& set) { return set.ResumeInterstitial_ID; }},
      {"rewarded", AdFormat::rewarded, 1,
       [](AdsSession& s) {
         s.ads().ShowRewardedAds();
         // The rewarded overlay waits 5 s before its advertisement, so the run must last slightly
         // longer for an impression to exist.
         s.rt.run_for(5.1);
       },
       [](const auto& set) { return set.Rewarded_ID; }},
      {"app open", AdFormat::app_open, 2,
       [](AdsSession& s) {
         // The app open unit is initialised here before ShowAppOpen; the 5.1 s afterwards again
         // outlasts a 5 s overlay.
         s.ads().InitializedEventAppopen();
         s.rt.step(3);
         s.ads().ShowAppOpen();
         s.rt.run_for(5.1);
       },
       [](const auto& set) { return set.AppOpen_ID; }},
      {"medium rectangle", AdFormat::mrec, 6,
       [](AdsSession& s) {
         s.ads().InitializeMRecAds();
         s.rt.step(3);
         // Nothing in the game shows it; a control of the service's own does.
         s.mediation().show_view(s.settings().Big_banner_ID);
       },
       [](const auto& set) { return set.Big_banner_ID; }},
  };
}

TEST(AdRevenue, AMediatedImpressionIsRecordedWithItsCodeAndLoggedAsAnEvent) {
  for (const Shown& u : mediated_units()) {
    SCOPED_TRACE(u.what);
    AdsSession s;
    const std::string unit = u.unit(s.settings());
    platform::AdUnitBehaviour b = s.mediation().behaviour(unit);
    b.revenue = 0.002;
    b.network_name = "BidderOne";
    b.country_code = "DE";
    s.set_mediation_behaviour(unit, b);
    u.show(s);
    s.rt.step(3);

    const auto& records = s.attribution().records();
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records[0];
    EXPECT_EQ(r.unit_id, unit);
    EXPECT_EQ(r.ad_type, u.code);
    EXPECT_DOUBLE_EQ(r.revenue_per_thousand, 2);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.network, "BidderOne");
    EXPECT_EQ(r.country_code, "DE");
    EXPECT_TRUE(platform::log::count_containing(
        "Ad Revenue Paid for " + unit + ", Ad Type: " + std::to_string(u.code), platform::log::Level::info));

    ASSERT_EQ(s.analytics().count("ad_impression"), 1u);
    const auto& events = s.analytics().events();
    const auto it = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "ad_impression"; });
    const std::vector<EventParameter>& p = it->params;
    ASSERT_EQ(p.size(), 6u);
    const std::vector<std::string> names = {p[0].name, p[1].name, p[2].name, p[3].name, p[4].name, p[5].name};
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value",
                                               "currency"}));
    EXPECT_EQ(std::get<std::string>(p[0].value), "TestMediation");
    EXPECT_EQ(std::get<std::string>(p[1].value), "BidderOne");
    EXPECT_EQ(std::get<std::string>(p[2].value), unit);
    EXPECT_EQ(std::get<std::string>(p[3].value), platform::ad_format_name(u.format));
    EXPECT_DOUBLE_EQ(std::get<double>(p[4].value), 0.002);
    EXPECT_EQ(std::get<std::string>(p[5].value), "USD");
    EXPECT_TRUE(platform::log::count_containing("ad_impression: [ad_platform: TestMediation, ad_source: BidderOne",
                                                platform::log::Level::info));
  }
}

TEST(AdRevenue, WithoutTheReportingComponentOnlyTheEventIsLogged) {
  AdsSession s;
  s.attribution().set_reporter_enabled(false);
  // A baseline, so the later comparison shows that no new line was added, whatever the log held
  // before.
  const std::size_t lines = platform::log::count_containing("Ad Revenue Paid for ");
  s.run_to(10.5);
  s.ads().ShowInterstitial();
  s.rt.step(3);
  EXPECT_TRUE(s.attribution().records().empty());
  EXPECT_EQ(platform::log::count_containing("Ad Revenue Paid for "), lines);
  EXPECT_EQ(s.analytics().count("ad_impression"), 1u);
}

// Each revenue handler hears every interstitial unit and reports only its own.
TEST(AdRevenue, AnImpressionIsReportedOnceWhicheverHandlerSetsListen) {
  AdsSession s;
  // Two further initialisers run on top of start-up. If a handler did not compare unit ids, the
  // single impression below would be recorded or logged more than once.
  s.ads().ResumeInitializeInterstitialAds();
  s.ads().ForceInitializeInterstitialAds();
  s.run_to(10.5);
  s.ads().ShowInterstitial();
  s.rt.step(3);
  ASSERT_EQ(s.attribution().records().size(), 1u);
  EXPECT_EQ(s.attribution().records()[0].unit_id, s.settings().Interstitial_ID);
  EXPECT_EQ(s.analytics().count("ad_impression"), 1u);
}

// The network reports money in millionths of a currency unit. 1500 micros are 0.0015 for one
// impression, and times 1000 that is the 1.5 per thousand expected in the record.
TEST(AdRevenue, AnAdNetworkBannerImpressionIsRecordedInMicrosAndLogsNoEvent) {
  const auto set = ads_test::test_settings();
  struct Case {
    const char* show;
    std::string unit;
    int code;
  };
  // The adaptive and the small banner share code 5, so the unit id is what separates their
  // records; the big banner has 10.
  const std::vector<Case> cases = {{"ShowBigBanner", set.NetworkBigBanner_ID, 10},
                                   {"ShowAdpBanner", set.NetworkAdeptiveBanner_ID, 5},
                                   {"TopBannerNetworksmallnew", set.NetworkSmallBanner_ID, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    AdsSession s;
    s.network_behaviour().paid_micros = 1500;
    s.network_behaviour().currency_code = "EUR";
    // The edited behaviour takes effect only once applied, so this comes before the banner is
    // shown.
    s.apply_network_behaviour();
    ASSERT_TRUE(done(s.call(std::string("AdsManager.") + c.show + "()")));
    s.rt.step(3);
    const auto& records = s.attribution().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].unit_id, c.unit);
    EXPECT_EQ(records[0].ad_type, c.code);
    EXPECT_DOUBLE_EQ(records[0].revenue_per_thousand, 1.5);
    EXPECT_EQ(records[0].currency, "EUR");
    EXPECT_EQ(records[0].network, "TestNetwork");
    EXPECT_TRUE(platform::log::contains("Banner view paid 1500 EUR."));
    // Unlike mediated units, these banners leave the attribution record as their only report
    // beyond the log.
    EXPECT_EQ(s.analytics().count("ad_impression"), 0u);
  }
}

// The ad network's full-screen ads only log what they were paid.
TEST(AdRevenue, TheAdNetworksFullScreenAdsAreOnlyLogged) {
  // The session is created without starting, so the paid amount is in force before start-up, and
  // `start` is then called by hand.
  AdsSession s(test_settings(), false);
  s.network_behaviour().paid_micros = 4200;
  s.apply_network_behaviour();
  s.start();
  s.ads().ShowAdIfReady();
  s.rt.step(3);
  // Proves that an advertisement really opened; without it the empty records below could simply
  // mean that nothing was shown.
  ASSERT_EQ(s.on_screen(), "app open");
  s.close_ad();
  s.rt.step(3);
  EXPECT_TRUE(platform::log::contains("App open ad paid 4200 USD."));
  EXPECT_TRUE(s.attribution().records().empty());
  EXPECT_EQ(s.analytics().count("ad_impression"), 0u);
}

}  // namespace
