/*
 * Takes the secondary ad network through initialisation, loads and shows on a headless engine, and
 * compares the callbacks with the frames they came in. Calls change the network's state at once or
 * queue work, while listeners hear about it on a later frame. A load waits for initialisation, and
 * a show that starts uses up its placement's load and occupies the engine's one AdScreen, which
 * governs when the ad closes. Behaviours set per placement or as a default decide fill, latency,
 * view length and ending. The last test reads those behaviours from JSON.
 */
#include "platform/device/log.h"
#include "platform/engine/headless.h"
#include "platform/services/ad_screen.h"
#include "platform/services/secondary_ad_network.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Writes down every callback with the frame it came in.
class Recorder : public SecondaryAdsListener {
 public:
  explicit Recorder(const HeadlessRuntime& rt) : rt_(rt) {}
  // Entries look like "loaded a@2": the event, its placement and codes, then the number of frames
  // run when it was heard. Comparing the whole list checks order, timing and the absence of extra
  // callbacks together.
  std::vector<std::string> heard;

  void OnInitializationComplete() override { add("init complete"); }
  // The message argument is left out of the log here and in the other failure callbacks, so the
  // tests depend on the error code and not on the wording.
  void OnInitializationFailed(SecondaryInitError e, const std::string&) override {
    add(std::string("init failed ") + secondary_error_name(e));
  }
  void OnSecondaryAdsAdLoaded(const std::string& p) override { add("loaded " + p); }
  void OnSecondaryAdsFailedToLoad(const std::string& p, SecondaryLoadError e, const std::string&) override {
    add("load failed " + p + " " + secondary_error_name(e));
  }
  void OnSecondaryAdsShowFailure(const std::string& p, SecondaryShowError e, const std::string&) override {
    add("show failed " + p + " " + secondary_error_name(e));
  }
  void OnSecondaryAdsShowStart(const std::string& p) override { add("start " + p); }
  void OnSecondaryAdsShowClick(const std::string& p) override { add("click " + p); }
  void OnSecondaryAdsShowComplete(const std::string& p, SecondaryShowCompletion c) override {
    add("complete " + p + " " + secondary_completion_name(c));
  }

 private:
  void add(const std::string& what) { heard.push_back(what + "@" + std::to_string(rt_.frames_run())); }
  // Held by reference and read at each callback, so the runtime has to outlive the recorder. In
  // the fixture it is declared first for that reason.
  const HeadlessRuntime& rt_;
};

struct Secondary : ::testing::Test {
  // A quarter second is exact in binary, so four frames add up to exactly 1.0 s and no expected
  // frame number hangs on rounding.
  HeadlessRuntime rt{0.25};
  SecondaryAdNetwork& net = SecondaryAdNetwork::of(rt.engine());
  Recorder listener{rt};

  // Uses up one frame, so a test that begins with this asks for its first load at frame 1 and
  // hears of it at frame 2. The log is emptied so that "init complete@1" stays out of the expected
  // lists.
  void initialise() {
    net.initialise("1234567", false, &listener);
    rt.step();
    ASSERT_TRUE(net.is_initialised());
    listener.heard.clear();
  }
};

}  // namespace

TEST_F(Secondary, LoadsAskedBeforeInitialisationWaitForIt) {
  EXPECT_TRUE(net.is_supported());
  net.load("Interstitial_Android", &listener);
  // These frames show that the load is held, not failed, and they move the count to 3, which puts
  // initialisation at frame 4.
  rt.step(3);
  EXPECT_TRUE(listener.heard.empty());
  // Drops earlier output so that the count below covers what initialise writes.
  log::clear_captured();
  net.initialise("1234567", true, &listener);
  EXPECT_FALSE(net.is_initialised());
  EXPECT_EQ(net.game_id(), "1234567");
  EXPECT_TRUE(net.test_mode());
  EXPECT_EQ(log::count_containing("1234567"), 0u);  // the id is not logged whole
  rt.step();
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"init complete@4"}));
  // The held load goes out once initialisation is complete and so takes one more frame, 5 instead
  // of 4.
  rt.step();
  EXPECT_EQ(listener.heard.back(), "loaded Interstitial_Android@5");
  EXPECT_TRUE(net.is_loaded("Interstitial_Android"));
}

TEST_F(Secondary, InitialisationFailsWithAnEmptyGameIdOrWhenSetToAndWaitingLoadsFailWithIt) {
  struct Case {
    const char* name;
    const char* game_id;
    bool init_fails;
    const char* heard;
  };
  // The first case leaves init_fails off, so the empty id alone causes the failure; the second has
  // a usable id and fails by the switch.
  const Case cases[] = {{"empty game id", "", false, "init failed INVALID_ARGUMENT@1"},
                        {"failing network", "1234567", true, "init failed INTERNAL_ERROR@1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine starts again at frame 0, which lets both cases expect the same frame numbers.
    HeadlessRuntime fresh(0.25);
    SecondaryAdNetwork& n = SecondaryAdNetwork::of(fresh.engine());
    Recorder r(fresh);
    n.init_fails = c.init_fails;
    n.load("Rewarded_Android", &r);
    n.initialise(c.game_id, false, &r);
    fresh.step(2);
    // The failed initialisation is told first, and the load that waited on it fails one frame
    // later instead of staying queued.
    EXPECT_EQ(r.heard, (std::vector<std::string>{c.heard, "load failed Rewarded_Android INITIALIZE_FAILED@2"}));
    EXPECT_FALSE(n.is_initialised());
    // Without initialisation the show is refused as NOT_INITIALIZED, ahead of any question whether
    // the placement is loaded.
    n.show("Rewarded_Android", &r);
    fresh.step();
    EXPECT_EQ(r.heard.back(), "show failed Rewarded_Android NOT_INITIALIZED@3");
  }
}

TEST_F(Secondary, AShowStartsCompletesAsConfiguredAndUsesTheLoadUp) {
  struct Case {
    SecondaryShowCompletion ends;
    const char* completion;
  };
  const Case cases[] = {{SecondaryShowCompletion::completed, "COMPLETED"},
                        {SecondaryShowCompletion::skipped, "SKIPPED"},
                        {SecondaryShowCompletion::unknown, "UNKNOWN"}};
  initialise();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.completion);
    SecondaryPlacementBehaviour b;
    // Four frames of 0.25 s, so the ad completes on the fourth frame after the show.
    b.view_seconds = 1.0;
    b.clicked = true;
    b.ends = c.ends;
    net.set_behaviour("Rewarded_Android", b);
    net.load("Rewarded_Android", &listener);
    rt.step();
    listener.heard.clear();
    // In the first round this is 2, one frame for initialisation and one for the load, so start
    // and click are heard at 3 and completion at 6.
    const auto at = rt.frames_run();
    net.show("Rewarded_Android", &listener);
    // The load is taken and the screen occupied inside the call, before any frame runs and before
    // the start callback.
    EXPECT_FALSE(net.is_loaded("Rewarded_Android"));
    EXPECT_EQ(AdScreen::of(rt.engine()).showing()->unit_id, "Rewarded_Android");
    rt.step(4);
    const std::string next = "@" + std::to_string(at + 1), end = "@" + std::to_string(at + 4);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"start Rewarded_Android" + next, "click Rewarded_Android" + next,
                                                        std::string("complete Rewarded_Android ") + c.completion + end}));
  }
  net.show("Rewarded_Android", &listener);  // used up by the last show
  rt.step();
  EXPECT_EQ(listener.heard.back(), "show failed Rewarded_Android NOT_READY@" + std::to_string(rt.frames_run()));
}

TEST_F(Secondary, AShowClosedEarlyIsSkippedAndOneWithoutAListenerTellsNobody) {
  initialise();
  SecondaryPlacementBehaviour b;
  b.view_seconds = 2.0;
  net.set_default_behaviour(b);
  AdScreen& screen = AdScreen::of(rt.engine());
  screen.auto_close = false;  // the desktop: the player closes it
  net.load("Rewarded_Android", &listener);
  rt.step();
  net.show("Rewarded_Android", &listener);
  rt.step(2);
  // Two frames are 0.5 s of a 2 s view, so the ad ends as skipped. The show began at frame 2, the
  // close comes at 4 and the report at 5.
  screen.close();
  rt.step();
  EXPECT_EQ(listener.heard.back(), "complete Rewarded_Android SKIPPED@5");

  screen.auto_close = true;
  net.load("Rewarded_Android", &listener);
  rt.step();
  // The load did have a listener; clearing its report lets the empty log below prove that the show
  // told nobody.
  listener.heard.clear();
  net.show("Rewarded_Android");
  EXPECT_TRUE(screen.showing());
  // Longer than the 2 s view, so the screen has closed the ad by itself.
  rt.run_for(3);
  EXPECT_FALSE(screen.showing());
  EXPECT_TRUE(listener.heard.empty());
}

TEST_F(Secondary, ShowsFailWhenNotLoadedOrWhileAnotherAdIsOnScreen) {
  initialise();
  net.show("never-loaded", &listener);
  net.load("a", &listener);
  net.load("b", &listener);
  rt.step();
  // This show takes the screen at once, so the next call is refused although no frame has passed
  // in between.
  net.show("a", &listener);
  net.show("b", &listener);
  rt.step();
  // Reports due in the same frame come in the order of the calls that caused them, whether they
  // are refusals or loads.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"show failed never-loaded NOT_READY@2", "loaded a@2", "loaded b@2",
                                                      "start a@3", "show failed b ALREADY_SHOWING@3"}));
  EXPECT_TRUE(net.is_loaded("b"));  // a refused show keeps its load
}

TEST_F(Secondary, LoadsThatDoNotFillReportNoFill) {
  initialise();
  SecondaryPlacementBehaviour dry;
  dry.fill = false;
  // Two frames: asked at frame 1, the load is silent at 2 and reports at 3.
  dry.load_latency = 0.5;
  net.set_behaviour("dry", dry);
  net.load("dry", &listener);
  rt.step();
  EXPECT_TRUE(listener.heard.empty());
  rt.step();
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"load failed dry NO_FILL@3"}));
}

TEST_F(Secondary, AForgottenListenerHearsNothingMoreEvenFromTheFrameBeingDelivered) {
  initialise();
  Recorder other(rt);
  net.load("a", &listener);
  net.load("b", &other);
  net.load("c", &listener);
  // Drops the reports still due to this listener for both "a" and "c", while the one between them
  // for another listener is kept.
  net.forget(&listener);
  rt.step();
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_EQ(other.heard, (std::vector<std::string>{"loaded b@2"}));
  EXPECT_TRUE(net.is_loaded("a"));  // the loads themselves went ahead

  // A listener that goes while the frame's callbacks are handed out.
  struct Leaving : SecondaryAdsListener {
    SecondaryAdNetwork* net = nullptr;
    SecondaryAdsListener* also = nullptr;
    void OnSecondaryAdsAdLoaded(const std::string&) override { net->forget(also); }
  } leaving;
  leaving.net = &net;
  leaving.also = &other;
  other.heard.clear();
  // Loaded first so that its callback runs before the one for "e" in the same frame. That callback
  // forgets the other listener, whose report is already due, so delivery has to notice a removal
  // made halfway through the frame.
  net.load("d", &leaving);
  net.load("e", &other);
  rt.step();
  EXPECT_TRUE(other.heard.empty());
}

TEST_F(Secondary, TheBannerPlacementIsShownAndHidden) {
  EXPECT_EQ(net.banner_shown(), "");
  // The banner is plain state: showing and hiding take effect inside the call, with no
  // initialisation, load or frame needed.
  net.show_banner("Banner_Android");
  EXPECT_EQ(net.banner_shown(), "Banner_Android");
  net.hide_banner();
  EXPECT_EQ(net.banner_shown(), "");
}

TEST_F(Secondary, ASecondInitialisationOnlyReportsCompleteAgain) {
  initialise();
  Recorder later(rt);
  // The new listener is answered, but the different game id is ignored and the first one stays in
  // force.
  net.initialise("other", false, &later);
  rt.step();
  EXPECT_EQ(later.heard, (std::vector<std::string>{"init complete@2"}));
  EXPECT_EQ(net.game_id(), "1234567");
}

TEST(SecondaryAdNetworkService, BehaviourComesFromSettingsCheckedFieldByField) {
  HeadlessRuntime rt;
  SecondaryAdNetwork& net = SecondaryAdNetwork::of(rt.engine());
  std::string error;
  ASSERT_TRUE(net.configure(nlohmann::json::parse(R"({
    "supported": false, "platform_name": "iOS", "seed": 5,
    "default": {"fill_rate": 0.9, "view_seconds": 5},
    "placements": {"Rewarded_Android": {"ends": "skipped"}}
  })"), &error)) << error;
  EXPECT_FALSE(net.is_supported());
  EXPECT_EQ(net.platform_name, "iOS");
  // The placement's own settings name only the ending, so its view length comes from the default
  // section.
  EXPECT_DOUBLE_EQ(net.behaviour("Rewarded_Android").view_seconds, 5);
  EXPECT_EQ(net.behaviour("Rewarded_Android").ends, SecondaryShowCompletion::skipped);
  EXPECT_EQ(net.behaviour("other").ends, SecondaryShowCompletion::completed);

  // One case each for an unknown word, a wrong type, a rate below zero and a misspelt section
  // name.
  for (const char* bad : {R"({"placements": {"x": {"ends": "watched"}}})", R"({"supported": "yes"})",
                          R"({"default": {"fill_rate": -0.1}})", R"({"placement": {}})"}) {
    SCOPED_TRACE(bad);
    error.clear();
    EXPECT_FALSE(net.configure(nlohmann::json::parse(bad), &error));
    EXPECT_FALSE(error.empty());
    // The values from the accepted settings above still stand, so a refused text has changed
    // nothing.
    EXPECT_FALSE(net.is_supported());
    EXPECT_DOUBLE_EQ(net.behaviour("x").fill_rate, 0.9);
  }
}
