/*
 * Runs the ad mediation service against simulated ad units and checks which reports arrive, in
 * what order and on which frame. A test sets an AdUnitBehaviour, which governs fill, latency,
 * revenue and time on screen, then loads and shows ads and steps the runtime. Calls queue their
 * outcome and listeners hear it on a later frame, so a test has to step before it reads a result.
 * The Mediation fixture starts from an initialised service and records reports in seen; the tests
 * outside it cover start-up, masking, seeding, settings and separation between engines.
 */
#include "platform/device/log.h"
#include "platform/engine/headless.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_screen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// AdEvent::initialised is not in the list, so starting the service adds nothing to seen and a test
// can expect it to be empty after SetUp.
constexpr AdEvent kAllEvents[] = {AdEvent::loaded,  AdEvent::load_failed,  AdEvent::displayed,
                                  AdEvent::display_failed, AdEvent::clicked, AdEvent::hidden,
                                  AdEvent::revenue_paid,   AdEvent::received_reward};

// A headless engine with an initialised service, frames a quarter second apart (exact in binary, so
// latencies land on known frames), and every report of every format written down with its frame.
struct Mediation : ::testing::Test {
  // Holds the parts of a report that tests compare; the frame is read when the listener runs, so
  // it is the frame of delivery, not of the call that caused it.
  struct Seen {
    AdEvent event;
    AdFormat format;
    std::string unit;
    std::uint64_t frame;
  };

  HeadlessRuntime rt{0.25};
  // Bound to rt's engine in its initialiser, so rt has to be declared before it.
  AdMediation& ads = AdMediation::of(rt.engine());
  std::vector<Seen> seen;

  void SetUp() override {
    for (AdFormat f : {AdFormat::interstitial, AdFormat::rewarded, AdFormat::app_open, AdFormat::banner, AdFormat::mrec})
      for (AdEvent e : kAllEvents)
        ads.on(f, e, [this](const AdReport& r) { seen.push_back({r.event, r.format, r.unit_id, rt.frames_run()}); });
    ads.set_sdk_key("k3yK3yK3yK3yK3yK3yK3y");
    ads.initialise();
    // Initialisation completes on a frame, not inside initialise(), so the check below needs this
    // step.
    rt.step();
    ASSERT_TRUE(ads.is_initialised());
  }

  // Drops units and frames so that a whole sequence can be compared at once. Tests clear seen
  // beforehand to keep the loading reports out of it.
  std::vector<AdEvent> events() const {
    std::vector<AdEvent> out;
    for (const auto& s : seen) out.push_back(s.event);
    return out;
  }
};

}  // namespace

TEST_F(Mediation, ALoadFillsAfterItsLatencyOnALaterFrame) {
  AdUnitBehaviour slow;
  slow.load_latency = 0.5;
  slow.network_name = "Acme Ads";
  ads.set_behaviour("inter-1", slow);
  const double asked = rt.now();
  ads.load_interstitial("inter-1");
  rt.step();  // 0.25 s later
  EXPECT_FALSE(ads.is_interstitial_ready("inter-1"));
  EXPECT_TRUE(seen.empty());
  rt.step();  // 0.5 s later
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].event, AdEvent::loaded);
  EXPECT_EQ(seen[0].unit, "inter-1");
  EXPECT_TRUE(ads.is_interstitial_ready("inter-1"));
  EXPECT_FALSE(ads.is_rewarded_ready("inter-1"));  // readiness is per format as well as per unit
  EXPECT_EQ(ads.delivered().back().network_name, "Acme Ads");
  EXPECT_DOUBLE_EQ(ads.delivered().back().time, asked + 0.5);
}

// A long session keeps the most recent reports in memory, and counts every one.
TEST_F(Mediation, MemoryKeepsTheMostRecentReportsAndTheCountsCoverAll) {
  // Five more loads than the list holds, so the oldest reports make way while count() still
  // includes them. Tests that index delivered() from an earlier size rely on staying below this
  // limit.
  const std::size_t loads = AdMediation::kKeptReports + 5;
  for (std::size_t i = 0; i < loads; ++i) {
    ads.load_interstitial("inter-" + std::to_string(i));
    rt.step();
  }
  ASSERT_EQ(ads.delivered().size(), AdMediation::kKeptReports);
  EXPECT_EQ(ads.delivered().back().unit_id, "inter-" + std::to_string(loads - 1));
  EXPECT_EQ(ads.count(AdFormat::interstitial, AdEvent::loaded), loads);
  EXPECT_EQ(ads.count(AdFormat::rewarded, AdEvent::loaded), 0u);
  EXPECT_EQ(ads.count(AdFormat::banner, AdEvent::initialised), 1u) << "initialised counts whatever the format";
}

TEST_F(Mediation, ALoadOnItsWayIsNotAskedTwiceAndAHeldAdIsReportedAgain) {
  AdUnitBehaviour b;
  b.load_latency = 0.5;
  ads.set_behaviour("rw", b);
  ads.load_rewarded("rw");
  ads.load_rewarded("rw");
  // Four frames make 1 s, twice the latency, so a second report from the repeated call would have
  // arrived by now.
  rt.step(4);
  EXPECT_EQ(ads.count(AdFormat::rewarded, AdEvent::loaded), 1u);
  ads.load_rewarded("rw");  // already held: no new latency
  rt.step();
  EXPECT_EQ(ads.count(AdFormat::rewarded, AdEvent::loaded), 2u);
  EXPECT_TRUE(ads.is_rewarded_ready("rw"));
}

TEST_F(Mediation, LoadsThatDoNotFillReportTheirErrorCode) {
  struct Case {
    const char* name;
    // Empty leaves the decision to fill_rate; a set value overrides it, as the third case shows
    // with true against a rate of 0.
    std::optional<bool> fill;
    double fill_rate;
    bool initialised;
    // 0 marks a load that is expected to fill.
    int code;
  };
  const Case cases[] = {
      {"fixed no fill", false, 1.0, true, AdMediation::kErrorNoFill},
      {"fill rate zero", std::nullopt, 0.0, true, AdMediation::kErrorNoFill},
      {"fixed fill beats the rate", true, 0.0, true, 0},
      {"not initialised", true, 1.0, false, AdMediation::kErrorNotInitialised},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's service is already initialised, so the last case could not be set up on it; a
    // fresh runtime also keeps the cases apart.
    HeadlessRuntime fresh(0.25);
    AdMediation& m = AdMediation::of(fresh.engine());
    std::vector<AdReport> failed;
    m.on(AdFormat::app_open, AdEvent::load_failed, [&](const AdReport& r) { failed.push_back(r); });
    AdUnitBehaviour b;
    b.fill = c.fill;
    b.fill_rate = c.fill_rate;
    b.load_latency = 0.25;
    m.set_behaviour("open", b);
    if (c.initialised) {
      m.initialise();
      fresh.step();
    }
    m.load_app_open("open");
    // The latency of 0.25 s is one frame; the other gives a repeated report the chance to show up.
    fresh.step(2);
    if (c.code == 0) {
      EXPECT_TRUE(failed.empty());
      EXPECT_TRUE(m.is_app_open_ready("open"));
      continue;
    }
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].error_code, c.code);
    EXPECT_EQ(failed[0].unit_id, "open");
    EXPECT_FALSE(m.is_app_open_ready("open"));
    EXPECT_EQ(m.count(AdFormat::app_open, AdEvent::loaded), 0u);
    // A failed load leaves the unit free for the retry.
    m.load_app_open("open");
    fresh.step(2);
    // A second failure proves that the retry was attempted and not taken for a load still on its
    // way.
    EXPECT_EQ(failed.size(), 2u);
  }
}

TEST_F(Mediation, AShownAdReportsDisplayedRevenueAndHiddenInOrderOnLaterFrames) {
  struct Case {
    AdFormat format;
    std::vector<AdEvent> expected;
  };
  const Case cases[] = {
      {AdFormat::interstitial, {AdEvent::displayed, AdEvent::revenue_paid, AdEvent::hidden}},
      {AdFormat::app_open, {AdEvent::displayed, AdEvent::revenue_paid, AdEvent::hidden}},
      {AdFormat::rewarded, {AdEvent::displayed, AdEvent::revenue_paid, AdEvent::received_reward, AdEvent::hidden}},
  };
  AdUnitBehaviour b;
  b.revenue = 0.002;
  b.network_name = "Acme Ads";
  b.reward_label = "gems";
  b.reward_amount = 5;
  // The half second counts from the show() call, so at 0.25 s a frame hidden lands two frames
  // after the call and one after displayed.
  b.view_seconds = 0.5;
  ads.set_default_behaviour(b);
  for (const auto& c : cases) {
    SCOPED_TRACE(ad_format_name(c.format));
    // One unit name serves the three formats, since readiness is held per format; there is no
    // latency, so a single step fills it.
    ads.load(c.format, "unit");
    rt.step();
    ASSERT_TRUE(ads.is_ready(c.format, "unit"));
    seen.clear();
    const std::size_t before = ads.delivered().size();
    const std::uint64_t shown_at = rt.frames_run();
    ads.show(c.format, "unit");
    EXPECT_FALSE(ads.is_ready(c.format, "unit"));  // used up by the show
    // One frame more than the sequence needs, so a repeated or late report would break the
    // comparison.
    rt.step(3);
    ASSERT_EQ(events(), c.expected);
    EXPECT_EQ(seen.front().frame, shown_at + 1);
    EXPECT_EQ(seen.back().frame, shown_at + 2);  // half a second on screen
    for (const auto& s : seen) EXPECT_EQ(s.format, c.format);
    // Counting from before, the reports are displayed, revenue and, for a rewarded ad, the reward
    // at before + 2.
    const AdReport& paid = ads.delivered()[before + 1];
    EXPECT_DOUBLE_EQ(paid.revenue, 0.002);
    EXPECT_EQ(paid.network_name, "Acme Ads");
    if (c.format == AdFormat::rewarded) {
      EXPECT_EQ(ads.delivered()[before + 2].reward_label, "gems");
      EXPECT_EQ(ads.delivered()[before + 2].reward_amount, 5);
    }
  }
}

TEST_F(Mediation, AnAdWithNoTimeOnScreenStillClosesAFrameAfterItAppeared) {
  AdUnitBehaviour b;
  b.clicked = true;
  ads.set_behaviour("inter", b);
  ads.load_interstitial("inter");
  rt.step();
  seen.clear();
  ads.show_interstitial("inter");
  rt.step();
  // Hidden is absent although the ad has no viewing time to wait for: it is held back until the
  // next frame. The click is reported after the revenue.
  EXPECT_EQ(events(), (std::vector<AdEvent>{AdEvent::displayed, AdEvent::revenue_paid, AdEvent::clicked}));
  rt.step();
  EXPECT_EQ(events().back(), AdEvent::hidden);
}

TEST_F(Mediation, ShowingAnAdThatIsNotReadyFails) {
  AdUnitBehaviour broken;
  // This leaves loading alone: the unit fills like the others and fails only when it is shown.
  broken.display_fails = true;
  ads.set_behaviour("broken", broken);
  for (const char* unit : {"used", "broken", "inter-only"}) ads.load_interstitial(unit);
  rt.step();
  ads.show_interstitial("used");
  // Two frames let the ad appear and close, so its unit is spent and the screen is free before the
  // cases begin.
  rt.step(2);
  seen.clear();

  struct Case {
    AdFormat format;
    const char* unit;
    int code;
  };
  // The third row asks for a rewarded ad from a unit that was loaded as an interstitial. That
  // counts as not ready and must leave the interstitial in place, which the last check confirms.
  const Case cases[] = {
      {AdFormat::interstitial, "never-loaded", AdMediation::kErrorAdNotReady},
      {AdFormat::interstitial, "used", AdMediation::kErrorAdNotReady},
      {AdFormat::rewarded, "inter-only", AdMediation::kErrorAdNotReady},
      {AdFormat::interstitial, "broken", AdMediation::kErrorDisplayFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    const std::size_t before = ads.delivered().size();
    ads.show(c.format, c.unit);
    rt.step(3);
    // One report in three frames: no displayed, revenue or hidden report may follow a failed show.
    ASSERT_EQ(ads.delivered().size(), before + 1);
    const AdReport& r = ads.delivered().back();
    EXPECT_EQ(r.event, AdEvent::display_failed);
    EXPECT_EQ(r.format, c.format);
    EXPECT_EQ(r.error_code, c.code);
  }
  EXPECT_FALSE(ads.is_interstitial_ready("broken"));  // a failed show uses the ad up too
  EXPECT_TRUE(ads.is_interstitial_ready("inter-only"));
}

TEST_F(Mediation, ReportsAreNeverDeliveredInsideTheCallThatCausedThem) {
  // The game reloads from the hidden report; with no latency the new ad must still wait a frame.
  ads.on(AdFormat::interstitial, AdEvent::hidden, [&](const AdReport& r) {
    // Even from inside a listener, a load only queues its report, so the count must not move
    // before the next frame.
    const std::size_t before = ads.delivered().size();
    ads.load_interstitial(r.unit_id);
    EXPECT_EQ(ads.delivered().size(), before);
  });
  const std::size_t start = ads.delivered().size();
  ads.load_interstitial("inter");
  ads.show_interstitial("not-yet");
  EXPECT_EQ(ads.delivered().size(), start);
  rt.step();
  ads.show_interstitial("inter");
  // The step delivered two reports, loaded for inter and display_failed for not-yet; the show just
  // made has added none so far.
  EXPECT_EQ(ads.delivered().size(), start + 2);
  rt.step(2);
  ASSERT_EQ(seen.back().event, AdEvent::hidden);
  const std::uint64_t hidden_frame = seen.back().frame;
  EXPECT_FALSE(ads.is_interstitial_ready("inter"));
  rt.step();
  EXPECT_EQ(seen.back().event, AdEvent::loaded);
  EXPECT_EQ(seen.back().frame, hidden_frame + 1);
}

TEST_F(Mediation, ListenersArePerFormatAndKindAndRunOncePerRegistration) {
  int inter = 0, rewarded = 0;
  const int first = ads.on(AdFormat::interstitial, AdEvent::loaded, [&](const AdReport&) { ++inter; });
  ads.on(AdFormat::interstitial, AdEvent::loaded, [&](const AdReport&) { ++inter; });
  ads.on(AdFormat::rewarded, AdEvent::loaded, [&](const AdReport&) { ++rewarded; });
  ads.load_interstitial("a");
  ads.load_interstitial("b");
  rt.step();
  // Two listeners heard two loads each. The same lambda body registered twice counts as two
  // registrations.
  EXPECT_EQ(inter, 4);
  EXPECT_EQ(rewarded, 0);
  // Removal goes by the id that on() returned and leaves the other registration, so the next
  // interstitial load adds 1 and gives 5.
  ads.remove_listener(first);
  ads.load_rewarded("a");
  ads.load_interstitial("c");
  rt.step();
  EXPECT_EQ(inter, 5);
  EXPECT_EQ(rewarded, 1);
}

TEST(AdMediationService, InitialisesOnALaterFrameAndMasksTheKeyAndUserId) {
  const std::string key = "Zx81Qw7EeRtYuIoP0123456789abcdefghijklmn";
  const std::string user = "player-6f1c2b9a";
  // The captured log is not tied to one engine, so lines from earlier tests have to go before
  // anything is counted.
  log::clear_captured();
  HeadlessRuntime rt;
  AdMediation& ads = AdMediation::of(rt.engine());
  int initialised = 0;
  ads.on_initialised([&] { ++initialised; });
  ads.set_sdk_key(key);
  ads.set_user_id(user);
  ads.initialise();
  // A second call while the first is still pending must not lead to a second callback.
  ads.initialise();
  EXPECT_EQ(initialised, 0);
  EXPECT_FALSE(ads.is_initialised());
  rt.step(3);
  EXPECT_EQ(initialised, 1);
  EXPECT_TRUE(ads.is_initialised());
  // The bytes are an ellipsis in UTF-8, here after the first 4 characters of the key. The user id
  // has 15 characters and keeps 15 / 4 = 3 of them.
  EXPECT_GT(log::count_containing("Zx81\xE2\x80\xA6"), 0u);
  EXPECT_GT(log::count_containing("pla\xE2\x80\xA6"), 0u);
  for (const auto& e : log::captured()) {
    // Eight characters are more than masking leaves, so a longer piece of either value in a
    // captured line fails the test.
    EXPECT_EQ(e.text.find(key.substr(0, 8)), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find(user.substr(0, 8)), std::string::npos) << e.text;
  }
}

TEST(AdMediationService, MaskingShowsAtMostAQuarterOfASecret) {
  struct Case {
    const char* secret;
    const char* masked;
  };
  // The visible part is a quarter of the length, rounded down and at most 4: length 3 gives 0, 8
  // gives 2, and 26 gives 6, which is cut to 4.
  const Case cases[] = {{"", "(none)"},
                        {"abc", "\xE2\x80\xA6"},
                        {"abcdefgh", "ab\xE2\x80\xA6"},
                        {"abcdefghijklmnopqrstuvwxyz", "abcd\xE2\x80\xA6"}};
  for (const auto& c : cases) EXPECT_EQ(AdMediation::masked(c.secret), c.masked) << c.secret;
}

TEST(AdMediationService, FillDecisionsRepeatForASeedAndFollowTheRate) {
  auto fills = [](std::uint64_t seed) {
    HeadlessRuntime rt;
    AdMediation& ads = AdMediation::of(rt.engine());
    ads.seed(seed);
    AdUnitBehaviour half;
    half.fill_rate = 0.5;
    ads.set_default_behaviour(half);
    ads.initialise();
    rt.step();
    std::string out;
    for (int i = 0; i < 200; ++i) {
      ads.load_interstitial("u");
      rt.step();
      out += ads.is_interstitial_ready("u") ? '1' : '0';
      ads.show_interstitial("u");  // used up, so the next load decides afresh
      // Two frames let a filled ad appear and close. Were it still on screen, the next show would
      // fail and keep its ad, and the load after that would report the held ad without a new
      // decision.
      rt.step(2);
    }
    return out;
  };
  const std::string a = fills(7);
  EXPECT_EQ(a, fills(7));
  EXPECT_NE(a, fills(8));
  const auto filled = std::count(a.begin(), a.end(), '1');
  // About 100 of 200 are expected, with a standard deviation near 7, so the limits lie more than
  // four deviations away. The fixed seed keeps the result repeatable.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST(AdMediationService, BehaviourComesFromSettings) {
  HeadlessRuntime rt;
  AdMediation& ads = AdMediation::of(rt.engine());
  const auto settings = nlohmann::json::parse(R"({
    "seed": 3,
    "default": {"load_latency": 1.5, "network_name": "Acme Ads"},
    "units": {"dry": {"fill": false}, "rich": {"revenue": 0.05, "reward_amount": 20}}
  })");
  std::string error;
  ASSERT_TRUE(ads.configure(settings, &error)) << error;
  EXPECT_DOUBLE_EQ(ads.behaviour("anything").load_latency, 1.5);
  EXPECT_EQ(ads.behaviour("dry").fill, false);
  EXPECT_DOUBLE_EQ(ads.behaviour("dry").load_latency, 1.5);  // units start from the default
  EXPECT_EQ(ads.behaviour("rich").network_name, "Acme Ads");
  EXPECT_DOUBLE_EQ(ads.behaviour("rich").revenue, 0.05);
  EXPECT_EQ(ads.behaviour("rich").reward_amount, 20);

  // A wrong type, a misspelt field, an array for units and an array for the whole. A refusal must
  // leave the earlier settings as they were, so 1.5 still stands and x gains no fill.
  for (const char* bad : {R"({"default": {"load_latency": "soon"}})", R"({"units": {"x": {"fil": true}}})",
                          R"({"units": [1]})", R"([])"}) {
    SCOPED_TRACE(bad);
    error.clear();
    EXPECT_FALSE(ads.configure(nlohmann::json::parse(bad), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_DOUBLE_EQ(ads.behaviour("anything").load_latency, 1.5);
    EXPECT_FALSE(ads.behaviour("x").fill.has_value());
  }
}

TEST_F(Mediation, BannersPayAnImpressionPerShowOnceLoaded) {
  AdUnitBehaviour b;
  b.load_latency = 0.5;
  b.revenue = 0.0004;
  ads.set_behaviour("mrec", b);
  // Creating a view starts its load: no load call is made in this test.
  ads.create_mrec("mrec", "bottom_left");
  ads.create_banner("banner", "top_center");
  ads.set_view_extra_parameter("banner", "adaptive_banner", "true");
  EXPECT_EQ(ads.view_extra_parameter("banner", "adaptive_banner"), "true");
  EXPECT_EQ(ads.view_position("mrec"), "bottom_left");
  ads.show_view("mrec");  // shown before it has an ad: paid when the ad arrives
  rt.step();
  EXPECT_EQ(ads.count(AdFormat::banner, AdEvent::loaded), 1u);
  EXPECT_EQ(ads.count(AdFormat::mrec, AdEvent::revenue_paid), 0u);
  // Three frames make 0.75 s, past the 0.5 s latency. The payment is checked a frame later,
  // because it follows the ad's arrival.
  rt.step(2);
  EXPECT_EQ(ads.count(AdFormat::mrec, AdEvent::loaded), 1u);
  rt.step();
  EXPECT_EQ(ads.count(AdFormat::mrec, AdEvent::revenue_paid), 1u);
  EXPECT_DOUBLE_EQ(ads.delivered().back().revenue, 0.0004);
  // Showing a visible view pays nothing, but hiding it and showing it again does, so the count
  // reaches 2 and not 3.
  ads.show_view("mrec");  // already on screen
  ads.hide_view("mrec");
  EXPECT_FALSE(ads.is_view_shown("mrec"));
  ads.show_view("mrec");
  rt.step();
  EXPECT_EQ(ads.count(AdFormat::mrec, AdEvent::revenue_paid), 2u);
  // The banner loaded but was not shown, and loading alone earns nothing.
  EXPECT_EQ(ads.count(AdFormat::banner, AdEvent::revenue_paid), 0u);
}

TEST(AdMediationService, TwoEnginesShareNothing) {
  HeadlessRuntime first, second;
  AdMediation& a = AdMediation::of(first.engine());
  AdMediation& b = AdMediation::of(second.engine());
  // of() gives the same service for the same engine, so a test may call it again without losing
  // state.
  EXPECT_EQ(&a, &AdMediation::of(first.engine()));
  EXPECT_NE(&a, &b);
  int heard_by_b = 0;
  b.on(AdFormat::interstitial, AdEvent::loaded, [&](const AdReport&) { ++heard_by_b; });
  AdUnitBehaviour dry;
  dry.fill = false;
  a.set_behaviour("u", dry);
  a.initialise();
  first.step();
  b.initialise();
  second.step();
  a.load_interstitial("u");
  b.load_interstitial("u");
  first.step();
  second.step();
  EXPECT_TRUE(a.is_initialised());
  EXPECT_EQ(a.count(AdFormat::interstitial, AdEvent::load_failed), 1u);
  EXPECT_EQ(heard_by_b, 1);  // b fills: a's behaviour is a's alone
  EXPECT_TRUE(b.is_interstitial_ready("u"));
  EXPECT_FALSE(a.is_interstitial_ready("u"));
}

TEST_F(Mediation, ARewardedAdPaysOnlyWhenWatchedAndAnEarlyCloseStillHidesIt) {
  struct Case {
    const char* name;
    double close_after;  // real seconds; 0: left to the countdown
    std::vector<AdEvent> expected;
  };
  const Case cases[] = {
      {"watched to its end", 0,
       {AdEvent::displayed, AdEvent::revenue_paid, AdEvent::received_reward, AdEvent::hidden}},
      {"closed early", 0.5, {AdEvent::displayed, AdEvent::revenue_paid, AdEvent::hidden}},
  };
  AdUnitBehaviour b;
  b.view_seconds = 1.0;
  ads.set_behaviour("rw", b);
  AdScreen& screen = AdScreen::of(rt.engine());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same screen, so the flag is set afresh each time. With it off, the ad
    // waits for close().
    screen.auto_close = c.close_after == 0;
    ads.load_rewarded("rw");
    rt.step();
    seen.clear();
    ads.show_rewarded("rw");
    // The ad takes the screen inside the show call, a frame before displayed is reported.
    ASSERT_TRUE(screen.showing());
    EXPECT_EQ(screen.showing()->unit_id, "rw");
    EXPECT_TRUE(screen.showing()->rewarded);
    if (c.close_after > 0) {
      rt.run_for(c.close_after);
      screen.close();
    }
    // Eight frames make 2 s, enough for the 1 s countdown and for the hidden report after an early
    // close.
    rt.step(8);
    EXPECT_FALSE(screen.showing());
    EXPECT_EQ(events(), c.expected);
  }
}

TEST_F(Mediation, AShowWhileAnotherAdIsOnScreenFailsAndKeepsItsAd) {
  AdUnitBehaviour b;
  b.view_seconds = 1.0;
  ads.set_default_behaviour(b);
  ads.load_interstitial("first");
  ads.load_app_open("second");
  rt.step();
  ads.show_interstitial("first");
  // Engine time is noted before the ad has run, to compare once it has closed; the ad's own
  // countdown goes on while this clock stands still.
  const double scaled = rt.engine().time().time();
  ads.show_app_open("second");
  rt.step();
  ASSERT_EQ(ads.count(AdFormat::app_open, AdEvent::display_failed), 1u);
  EXPECT_EQ(ads.delivered().back().error_code, AdMediation::kErrorDisplayFailed);
  // Being turned away by a busy screen does not use the ad up. A unit with display_fails loses its
  // ad, though both report kErrorDisplayFailed.
  EXPECT_TRUE(ads.is_app_open_ready("second"));
  EXPECT_EQ(ads.count(AdFormat::app_open, AdEvent::displayed), 0u);
  // With the step above this makes four frames, the full 1 s, so the screen is free for the second
  // ad.
  rt.step(3);  // a second on screen
  EXPECT_EQ(ads.count(AdFormat::interstitial, AdEvent::hidden), 1u);
  EXPECT_DOUBLE_EQ(rt.engine().time().time(), scaled);  // the game stood still behind the ad
  ads.show_app_open("second");
  rt.step();
  EXPECT_EQ(ads.count(AdFormat::app_open, AdEvent::displayed), 1u);
}
