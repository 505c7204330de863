/*
 * Exercises the ad network service, whose banners and full-screen ads are held through handles
 * that report to listeners. A test sets an AdNetworkBehaviour for a unit or as the default,
 * creates or loads an ad, attaches listeners, then steps the runtime and compares what was heard.
 * Reports wait in a queue until a frame runs, so many expectations carry a frame number after an @
 * sign. The Network fixture spends one frame on initialising, so its tests begin at frame 1. The
 * tests outside it cover handle lifetime, start-up, seeding, settings and separation between
 * engines.
 */
#include "platform/engine/headless.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// An initialised network on frames a quarter second apart, and what each listener heard, with
// the frame it heard it in.
struct Network : ::testing::Test {
  HeadlessRuntime rt{0.25};
  AdNetwork& net = AdNetwork::of(rt.engine());
  std::vector<std::string> heard;

  void SetUp() override {
    // An empty callback is accepted; completion is read from is_initialised() after the step.
    net.initialise({});
    rt.step();
    ASSERT_TRUE(net.is_initialised());
  }

  // Reads the frame when it is called: inside a listener that is the frame of delivery, in an
  // expectation the current one.
  std::string at(const std::string& what) const { return what + "@" + std::to_string(rt.frames_run()); }

  // Builds a full set of listeners that write to heard under the given name. They copy who but
  // hold the fixture by pointer, so they must not be called after it is gone.
  AdNetworkListeners recording(const std::string& who) {
    AdNetworkListeners l;
    l.loaded = [this, who](const std::string& response) { heard.push_back(at(who + " loaded " + response)); };
    l.load_failed = [this, who](const AdNetworkError& e) {
      heard.push_back(at(who + " load failed " + std::to_string(e.code)));
    };
    l.paid = [this, who](const AdValue& v) {
      heard.push_back(at(who + " paid " + std::to_string(v.micros) + " " + v.currency_code));
    };
    l.impression = [this, who] { heard.push_back(at(who + " impression")); };
    l.clicked = [this, who] { heard.push_back(at(who + " clicked")); };
    l.opened = [this, who] { heard.push_back(at(who + " opened")); };
    l.closed = [this, who] { heard.push_back(at(who + " closed")); };
    l.failed_to_open = [this, who](const AdNetworkError& e) {
      heard.push_back(at(who + " failed to open " + std::to_string(e.code)));
    };
    return l;
  }

  // Loads a full-screen ad and waits for it; null when it did not fill.
  std::unique_ptr<FullScreenAd> load(const std::string& unit, bool rewarded) {
    std::unique_ptr<FullScreenAd> got;
    // Writes into a local by reference, so the function waits until no report is pending before it
    // returns; the 10 below bounds that wait.
    auto done = [&](std::unique_ptr<FullScreenAd> ad, const AdNetworkError*) { got = std::move(ad); };
    if (rewarded) net.load_rewarded_interstitial(unit, {"golf"}, done);
    else net.load_app_open(unit, done);
    rt.run_until([&] { return net.pending_reports() == 0; }, 10);
    return got;
  }
};

}  // namespace

TEST_F(Network, ABannerLoadsAfterItsLatencyAndPaysOneImpressionPerShownLoad) {
  AdNetworkBehaviour b;
  b.load_latency = 0.5;
  b.paid_micros = 1500;
  b.currency_code = "EUR";
  b.response = "Acme adapter";
  net.set_behaviour("big", b);
  auto view = net.create_banner("big", BannerSize::medium_rectangle, BannerPosition::bottom_left);
  view->listen(recording("big"));
  view->load();
  // Asked at frame 1 with 0.5 s of latency, the ad is due at frame 3; this step only reaches frame
  // 2.
  rt.step();
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(view->loaded());
  rt.step();
  EXPECT_EQ(heard, (std::vector<std::string>{"big loaded Acme adapter@3"}));
  EXPECT_TRUE(view->loaded());
  EXPECT_FALSE(view->shown());  // loaded views are not put on screen by the network

  rt.step(4);
  EXPECT_EQ(heard.size(), 1u);  // nothing is paid for an ad nobody saw
  view->show();
  EXPECT_TRUE(view->shown());
  // Showing queues the payment for the next frame, 8, where paid is heard before impression.
  rt.step();
  EXPECT_EQ(heard, (std::vector<std::string>{"big loaded Acme adapter@3", "big paid 1500 EUR@8", "big impression@8"}));
  view->hide();
  view->show();  // the same ad again: no second impression
  rt.step(4);
  EXPECT_EQ(heard.size(), 3u);
  view->load();  // a new ad while on screen: paid once it is there
  rt.step(3);
  EXPECT_EQ(heard.back(), "big impression@15");  // the frame after the new ad arrived on screen
  // One for each load that was on screen; the hide and show in between added none. AdMediation
  // differs here and pays again for a repeated show.
  EXPECT_EQ(net.delivered("paid"), 2u);
}

TEST_F(Network, ARefreshReportsANewLoadAndAViewHiddenOnThatReportIsNotPaid) {
  struct Case {
    const char* name;
    bool hide_on_loaded;  // as the game's banners do
    std::size_t paid_after_refresh;
  };
  const Case cases[] = {{"hidden on the report", true, 1}, {"left on screen", false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessRuntime fresh(0.25);
    AdNetwork& n = AdNetwork::of(fresh.engine());
    n.initialise({});
    AdNetworkBehaviour b;
    b.refresh_seconds = 1.0;
    b.response = "first";
    n.set_default_behaviour(b);
    auto view = n.create_banner("adaptive", BannerSize::anchored_adaptive, BannerPosition::bottom);
    std::vector<std::string> responses;
    int paid = 0;
    AdNetworkListeners l;
    // Hiding from inside the loaded report comes ahead of the impression, so the refreshed ad is
    // not paid. The lambda refers to view, which therefore has to live while frames run.
    l.loaded = [&](const std::string& r) {
      responses.push_back(r);
      if (c.hide_on_loaded) view->hide();
    };
    l.paid = [&](const AdValue&) { ++paid; };
    view->listen(l);
    // Asked before the first frame, so that single step completes the initialisation and delivers
    // this load as well.
    view->load();
    fresh.step();
    view->show();
    fresh.step();
    EXPECT_EQ(paid, 1);
    // Behaviour is looked up again for a refresh, so the existing view picks up the new response
    // without being created anew.
    b.response = "second";
    n.set_default_behaviour(b);
    fresh.run_for(1.0);  // the refresh
    ASSERT_EQ(responses, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(view->shown(), !c.hide_on_loaded);
    fresh.step(2);
    EXPECT_EQ(static_cast<std::size_t>(paid), c.paid_after_refresh);
    // A refresh is due 1 s after the last report and heard a frame later, so reports fall at 0.25,
    // 1.5, 2.75 and 4.0 s. This run ends at 4.0 s, which makes four.
    fresh.run_for(2.0);
    EXPECT_EQ(responses.size(), 4u);  // it goes on refreshing, shown or not
  }
}

TEST_F(Network, FailedBannerLoadsReportTheirErrorAndARefreshingViewTriesAgain) {
  AdNetworkBehaviour dry;
  dry.fill = false;
  dry.refresh_seconds = 2.0;
  net.set_behaviour("dry", dry);
  auto view = net.create_banner("dry", BannerSize::standard, BannerPosition::top);
  view->listen(recording("dry"));
  view->load();
  view->load();  // one on its way already
  rt.step();
  // Two calls gave one failure, heard on the frame after the call because no latency is set.
  EXPECT_EQ(heard, (std::vector<std::string>{"dry load failed 3@2"}));
  view->show();
  rt.run_for(2.25);  // the refresh is due two seconds later and reports on the frame after
  // A failed load still schedules the next try: 2.25 s is nine frames, from 2 to 11.
  EXPECT_EQ(heard, (std::vector<std::string>{"dry load failed 3@2", "dry load failed 3@11"}));
  EXPECT_FALSE(view->loaded());

  HeadlessRuntime cold(0.25);
  AdNetwork& never = AdNetwork::of(cold.engine());
  auto early = never.create_banner("u", BannerSize::standard, BannerPosition::top);
  std::vector<int> codes;
  AdNetworkListeners l;
  l.load_failed = [&](const AdNetworkError& e) { codes.push_back(e.code); };
  early->listen(l);
  // This network was not initialised. The load is still answered with an error, on the next frame
  // like other reports.
  early->load();
  cold.step();
  EXPECT_EQ(codes, (std::vector<int>{AdNetwork::kErrorNotInitialised}));
}

TEST_F(Network, ViewsOfThreeSizesAreListedUntilDestroyedAndADestroyedViewHearsNothing) {
  auto small = net.create_banner("small", BannerSize::standard, BannerPosition::top);
  auto big = net.create_banner("big", BannerSize::medium_rectangle, BannerPosition::center);
  auto adaptive = net.create_banner("adaptive", BannerSize::anchored_adaptive, BannerPosition::bottom);
  ASSERT_EQ(net.views().size(), 3u);
  // The list keeps the order of creation, so index 1 is the second view.
  EXPECT_EQ(net.views()[1].unit_id, "big");
  EXPECT_EQ(net.views()[1].size, BannerSize::medium_rectangle);
  EXPECT_EQ(net.views()[1].position, BannerPosition::center);

  big->listen(recording("big"));
  big->load();
  big->show();
  // The one pending report is the load; showing a view that has no ad yet queues nothing.
  EXPECT_EQ(net.pending_reports(), 1u);
  // Destroying also withdraws the queued report, so neither the listener nor the delivered() count
  // sees the load.
  big->destroy();
  EXPECT_TRUE(big->destroyed());
  EXPECT_EQ(net.pending_reports(), 0u);
  big->show();  // a destroyed view does nothing
  rt.step(3);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(net.delivered("loaded"), 0u);
  adaptive.reset();  // dropping the handle destroys the view
  ASSERT_EQ(net.views().size(), 1u);
  EXPECT_EQ(net.views()[0].unit_id, "small");
}

TEST(AdNetworkService, HandlesMayOutliveTheService) {
  // Held by pointer so that the test can end the engine while the handles are still in scope.
  auto rt = std::make_unique<HeadlessRuntime>(0.25);
  AdNetwork& net = AdNetwork::of(rt->engine());
  net.initialise({});
  auto view = net.create_banner("u", BannerSize::standard, BannerPosition::top);
  std::unique_ptr<FullScreenAd> ad;
  net.load_app_open("open", [&](std::unique_ptr<FullScreenAd> a, const AdNetworkError*) { ad = std::move(a); });
  rt->step(2);
  ASSERT_TRUE(ad);
  // Leaves a load on its way at the moment the engine goes.
  view->load();
  rt.reset();  // the engine goes first, as in a teardown where the game's handles are released late
  // net refers into the engine just destroyed and must not be used from here on. The handles
  // report themselves destroyed, and the calls below have to return without effect.
  EXPECT_TRUE(view->destroyed());
  EXPECT_TRUE(ad->destroyed());
  EXPECT_FALSE(ad->can_show());
  view->show();
  ad->show();
  view->destroy();
  ad.reset();
  view.reset();
}

TEST_F(Network, AnAppOpenAdOpensPaysAndClosesAndCanBeShownOnce) {
  AdNetworkBehaviour b;
  b.load_latency = 0.5;
  b.view_seconds = 1.0;
  b.paid_micros = 2500;
  b.response = "open adapter";
  net.set_behaviour("open", b);
  auto ad = load("open", false);
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->unit_id(), "open");
  EXPECT_EQ(ad->response(), "open adapter");
  EXPECT_FALSE(ad->rewarded());
  ad->listen(recording("open"));
  EXPECT_TRUE(ad->can_show());
  const auto shown_at = rt.frames_run();
  ad->show();
  // The show call itself uses the ad up, before the opened report arrives.
  EXPECT_FALSE(ad->can_show());
  EXPECT_EQ(AdScreen::of(rt.engine()).showing()->format, "app open");
  rt.step();
  const std::string next = "@" + std::to_string(shown_at + 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"open opened" + next, "open impression" + next, "open paid 2500 USD" + next}));
  rt.step(3);
  // The viewing time of 1 s is four frames, counted from show() and not from the opened report.
  EXPECT_EQ(heard.back(), "open closed@" + std::to_string(shown_at + 4));
  ad->show();
  rt.step();
  // A second show is answered with an error report on the next frame, not silently ignored.
  EXPECT_EQ(heard.back(), "open failed to open " + std::to_string(AdNetwork::kErrorAlreadyUsed) + "@" +
                              std::to_string(shown_at + 5));
}

TEST_F(Network, ARewardedInterstitialRewardsOnlyWhenWatchedWithACallback) {
  struct Case {
    const char* name;
    bool with_callback;
    double close_after;  // real seconds; 0: the countdown runs out
    int rewards;
  };
  const Case cases[] = {
      {"watched", true, 0, 1},
      {"closed early", true, 0.5, 0},
      {"shown without a callback", false, 0, 0},
  };
  AdNetworkBehaviour b;
  b.view_seconds = 1.0;
  b.reward = {"gems", 7};
  net.set_behaviour("rw", b);
  AdScreen& screen = AdScreen::of(rt.engine());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ad = load("rw", true);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->rewarded());
    // The keywords given by the fixture's load() must reach the network with the request.
    EXPECT_EQ(net.last_keywords(), (std::vector<std::string>{"golf"}));
    heard.clear();
    ad->listen(recording("rw"));
    std::vector<AdNetworkReward> rewards;
    // The screen outlives the pass, so the flag is set for each case; off means that only close()
    // ends the ad.
    screen.auto_close = c.close_after == 0;
    // The callback fills a vector local to this pass, so the ad has to be finished within the
    // steps below.
    if (c.with_callback) ad->show([&](const AdNetworkReward& r) { rewards.push_back(r); });
    else ad->show();
    if (c.close_after > 0) {
      rt.run_for(c.close_after);
      screen.close();
    }
    rt.step(8);
    // In the third case the ad runs to its end but there is nobody to reward; its closed report
    // must still come.
    ASSERT_EQ(rewards.size(), static_cast<std::size_t>(c.rewards));
    if (c.rewards) {
      EXPECT_EQ(rewards[0].type, "gems");
      EXPECT_EQ(rewards[0].amount, 7);
    }
    ASSERT_FALSE(heard.empty());
    // Nine characters are exactly "rw closed"; the frame number behind it is cut off.
    EXPECT_EQ(heard.back().substr(0, 9), "rw closed");
  }
}

TEST_F(Network, AFullScreenLoadThatDoesNotFillGivesAnErrorAndNoAd) {
  AdNetworkBehaviour dry;
  dry.fill = false;
  net.set_behaviour("dry", dry);
  int calls = 0;
  std::optional<int> code;
  // Starts as true, so a false afterwards can only come from the callback.
  bool had_ad = true;
  net.load_app_open("dry", [&](std::unique_ptr<FullScreenAd> ad, const AdNetworkError* e) {
    ++calls;
    had_ad = ad != nullptr;
    // The error pointer is null when an ad was delivered, so it is checked before use.
    if (e) code = e->code;
  });
  EXPECT_EQ(calls, 0);  // never inside the call
  rt.step();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(had_ad);
  EXPECT_EQ(code, AdNetwork::kErrorNoFill);
}

TEST_F(Network, AShowWhileAnotherAdIsOnScreenFailsToOpenAndTheAdStaysShowable) {
  AdNetworkBehaviour b;
  b.view_seconds = 1.0;
  net.set_default_behaviour(b);
  auto first = load("open", false);
  auto second = load("rw", true);
  ASSERT_TRUE(first && second);
  second->listen(recording("rw"));
  first->show();
  second->show([](const AdNetworkReward&) {});
  rt.step();
  // Only second has listeners, so the opening of first does not appear here.
  EXPECT_EQ(heard, (std::vector<std::string>{at("rw failed to open " + std::to_string(AdNetwork::kErrorShowFailed))}));
  // The show was refused because the screen was taken, which does not spend the ad.
  EXPECT_TRUE(second->can_show());
  // Five frames since the first show, one more than its 1 s needs.
  rt.step(4);  // the first one closes
  heard.clear();
  second->show([](const AdNetworkReward&) {});
  rt.step();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), at("rw opened"));
  EXPECT_FALSE(second->can_show());
}

TEST_F(Network, AppStateChangesReachEveryListenerAtALaterFrameAndRepeatsAreNotReported) {
  std::vector<std::string> first, second;
  const int a = net.on_app_state([&](AppState s) { first.push_back(at(app_state_name(s))); });
  net.on_app_state([&](AppState s) { second.push_back(at(app_state_name(s))); });
  EXPECT_EQ(net.app_state(), AppState::foreground);
  net.set_app_state(AppState::foreground);  // unchanged
  rt.step();
  EXPECT_TRUE(first.empty());
  net.set_app_state(AppState::background);
  // The state itself changes inside the call; only the report to listeners waits for a frame.
  EXPECT_EQ(net.app_state(), AppState::background);
  EXPECT_TRUE(first.empty());
  rt.step();
  EXPECT_EQ(first, (std::vector<std::string>{"Background@3"}));
  EXPECT_EQ(second, first);
  net.remove_app_state_listener(a);
  net.set_app_state(AppState::foreground);
  std::vector<std::string> late;
  // Listeners are looked up when the report is delivered, not when the state changed, so one added
  // in between still hears it.
  net.on_app_state([&](AppState s) { late.push_back(at(app_state_name(s))); });  // before the report arrives
  rt.step();
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second.back(), "Foreground@4");
  EXPECT_EQ(late, (std::vector<std::string>{"Foreground@4"}));
  // Counts changes, not listener calls: these two changes led to four calls.
  EXPECT_EQ(net.delivered("app state"), 2u);
}

TEST(AdNetworkService, InitialisationCompletesAtALaterFrameEachTimeItIsAsked) {
  HeadlessRuntime rt;
  AdNetwork& net = AdNetwork::of(rt.engine());
  int done = 0;
  net.initialise([&] { ++done; });
  EXPECT_FALSE(net.is_initialised());
  EXPECT_EQ(done, 0);
  rt.step();
  EXPECT_TRUE(net.is_initialised());
  // A network that is already initialised still answers the new callback, again a frame later and
  // not inside the call.
  net.initialise([&] { ++done; });
  EXPECT_EQ(done, 1);
  rt.step();
  EXPECT_EQ(done, 2);
}

TEST(AdNetworkService, FillDecisionsRepeatForASeedAndFollowTheRate) {
  auto fills = [](std::uint64_t seed) {
    HeadlessRuntime rt;
    AdNetwork& net = AdNetwork::of(rt.engine());
    net.seed(seed);
    AdNetworkBehaviour half;
    half.fill_rate = 0.5;
    net.set_default_behaviour(half);
    net.initialise({});
    std::string out;
    // The 200 loads are queued ahead of one frame and answered in it. Loads of the same unit are
    // not merged, and the length check below relies on that.
    for (int i = 0; i < 200; ++i)
      net.load_app_open("u", [&](std::unique_ptr<FullScreenAd> ad, const AdNetworkError*) { out += ad ? '1' : '0'; });
    rt.step();
    return out;
  };
  const std::string a = fills(7);
  ASSERT_EQ(a.size(), 200u);
  EXPECT_EQ(a, fills(7));
  EXPECT_NE(a, fills(8));
  // Around 100 are expected with a standard deviation near 7, so limits 30 away leave over four
  // deviations on either side.
  const auto filled = std::count(a.begin(), a.end(), '1');
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST(AdNetworkService, BehaviourComesFromSettingsCheckedFieldByField) {
  HeadlessRuntime rt;
  AdNetwork& net = AdNetwork::of(rt.engine());
  std::string error;
  // The units entry is written ahead of default and still inherits from it, so big gets a refresh
  // of 30.
  ASSERT_TRUE(net.configure(nlohmann::json::parse(R"({
    "seed": 11,
    "units": {"big": {"paid_micros": 3000, "currency_code": "GBP"}},
    "default": {"fill_rate": 0.8, "load_latency": 1.0, "refresh_seconds": 30, "reward": {"type": "coins", "amount": 2}}
  })"), &error)) << error;
  EXPECT_DOUBLE_EQ(net.behaviour("anything").fill_rate, 0.8);
  EXPECT_DOUBLE_EQ(net.behaviour("big").refresh_seconds, 30);  // units start from the default
  EXPECT_EQ(net.behaviour("big").paid_micros, 3000);
  EXPECT_EQ(net.behaviour("big").currency_code, "GBP");
  EXPECT_EQ(net.behaviour("anything").reward.amount, 2);

  struct Bad {
    const char* settings;
    // Text that the error must contain, so that the message points to the field at fault.
    const char* names;
  };
  // Covers a value out of range, wrong types, a fraction where a whole number is needed, unknown
  // fields and wrong shapes. Nested objects are checked too: reward refuses the field kind.
  const Bad bad[] = {
      {R"({"default": {"fill_rate": 1.5}})", "\"fill_rate\""},
      {R"({"default": {"load_latency": "soon"}})", "\"load_latency\""},
      {R"({"units": {"big": {"paid_micros": 1.5}}})", "\"paid_micros\""},
      {R"({"units": {"big": {"reward": {"kind": "gems"}}}})", "\"kind\""},
      {R"({"units": {"big": {"refresh": 30}}})", "\"refresh\""},
      {R"({"seed": -1})", "\"seed\""},
      {R"({"units": [1]})", "\"units\""},
      {R"([])", "an object"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.settings);
    error.clear();
    EXPECT_FALSE(net.configure(nlohmann::json::parse(b.settings), &error));
    EXPECT_NE(error.find(b.names), std::string::npos) << error;
    // validate() needs no engine and has to refuse the same input as configure().
    EXPECT_FALSE(AdNetwork::validate(nlohmann::json::parse(b.settings)));
    EXPECT_DOUBLE_EQ(net.behaviour("anything").fill_rate, 0.8);
    // Several refused inputs name this very unit, so the earlier 3000 shows that nothing was
    // applied halfway.
    EXPECT_EQ(net.behaviour("big").paid_micros, 3000);
  }
}

TEST(AdNetworkService, TwoEnginesShareNothing) {
  HeadlessRuntime first, second;
  AdNetwork& a = AdNetwork::of(first.engine());
  AdNetwork& b = AdNetwork::of(second.engine());
  EXPECT_NE(&a, &b);
  int heard_by_b = 0;
  // The listener sits on b while the change and the view are made on a, so a count above 0 would
  // mean shared state.
  b.on_app_state([&](AppState) { ++heard_by_b; });
  a.set_app_state(AppState::background);
  auto view = a.create_banner("u", BannerSize::standard, BannerPosition::top);
  first.step();
  second.step();
  EXPECT_EQ(heard_by_b, 0);
  EXPECT_EQ(b.app_state(), AppState::foreground);
  EXPECT_TRUE(b.views().empty());
}
