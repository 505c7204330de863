// The secondary ad network's script: its start-up with the ad identifier asset, its placements,
// and the reward that only completed shows of the first rewarded placement pay.
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/engine/object.h"
#include "platform/services/ad_screen.h"
#include "platform/services/secondary_ad_network.h"
#include "scenes/ad_ids_file.h"
#include "scripts/ads/AdsIDS.h"
#include "scripts/ads/SecondaryAdsScript.h"
#include "scripts/progress/RewardManager.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using game::AdsIDS;
using game::SecondaryAdsScript;
using platform::SecondaryShowCompletion;
using test_support::done;
using test_support::GameSession;

// One launch with the script's debug lines heard, and on which thread.
class Launch {
 public:
  // OnDebugLog is static and outlives a launch, and the handler captures `this`. The destructor
  // therefore has to remove it, and copying is deleted because a copy would share the handler id
  // while the handler still wrote to the first object.
  Launch() {
    handler_ = SecondaryAdsScript::OnDebugLog.add([this](const std::string& msg) {
      heard.push_back(msg);
      if (std::this_thread::get_id() != test_thread_) off_main = true;
    });
  }
  // The body runs before the members are destroyed. Lines raised while `s` shuts down thus cannot
  // reach `heard`, which is destroyed before it.
  ~Launch() { SecondaryAdsScript::OnDebugLog.remove(handler_); }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  platform::SecondaryAdNetwork& net() { return platform::SecondaryAdNetwork::of(s.engine()); }
  // Dereferences the instance, so call it only after a start that succeeded and before the script
  // is destroyed.
  SecondaryAdsScript& script() { return *SecondaryAdsScript::Instance; }
  // A key that was never written reads as 0 here; a test that must tell "absent" from "zero" uses
  // pref_int instead.
  int coins() { return s.store().get_int("coins", 0); }
  // Counts whole lines that are equal to `line`, not lines containing it, so a longer message with
  // the same opening is not counted.
  std::size_t heard_count(const std::string& line) const {
    return static_cast<std::size_t>(std::count(heard.begin(), heard.end(), line));
  }

  // The road's first scene makes the script; the main menu has the secondary network's router.
  ::testing::AssertionResult start(bool to_menu = true) {
    if (auto step = s.launch(); !step) return ::testing::AssertionFailure() << step.error;
    if (auto step = s.wait(0.2); !step) return ::testing::AssertionFailure() << step.error;
    if (!SecondaryAdsScript::Instance) return ::testing::AssertionFailure() << "no SecondaryAdsScript";
    if (to_menu) {
      if (auto step = s.load_scene("main menu"); !step) return ::testing::AssertionFailure() << step.error;
      if (auto step = s.wait(0.2); !step) return ::testing::AssertionFailure() << step.error;
    }
    return ::testing::AssertionSuccess();
  }
  // Calls a show and waits until the ad has come and gone.
  ::testing::AssertionResult watch(void (SecondaryAdsScript::*show)()) {
    (script().*show)();
    if (auto step = s.wait(1); !step) return ::testing::AssertionFailure() << step.error;
    return ::testing::AssertionSuccess();
  }

  GameSession s;
  std::vector<std::string> heard;
  bool off_main = false;

 private:
  int handler_ = 0;
  // Member initialisers run before the constructor's body, so the id of the test's thread is known
  // before the handler can hear its first line.
  std::thread::id test_thread_ = std::this_thread::get_id();
};

// The shipped asset, already loaded, with another rewarded placement.
void use_asset_with_rewarded_placement(const std::string& placement) {
  auto ids = std::make_shared<AdsIDS>(scenes::read_ad_ids_file(scenes::ad_ids_path()));
  ids->RewardedPlacementId = placement;
  AdsIDS::OnEnable(ids);
}

TEST(SecondaryAds, StartsWithTheAssetsGameIdAndLoadsBothVideoPlacements) {
  Launch r;
  ASSERT_TRUE(r.start(false));
  // One line of each kind: the first look-up finds no instance, then the asset is loaded and
  // assigned.
  EXPECT_EQ(platform::log::count_containing("AdsIDS.instance cannot be found"), 1u);
  EXPECT_EQ(platform::log::count_containing("AdsIDS.instance Has Been Re Assigned and Managed Successfully"), 1u);
  EXPECT_TRUE(r.net().is_initialised());
  EXPECT_EQ(r.net().game_id(), scenes::read_ad_ids_file(scenes::ad_ids_path()).SecondaryAdsID);
  EXPECT_FALSE(r.net().test_mode());
  // Comparing the whole list fixes the order as well: platform, initialisation, then the
  // interstitial before the rewarded placement. An extra or repeated line fails too.
  EXPECT_EQ(r.heard, (std::vector<std::string>{"Android platform is supported by the secondary ad network",
                                               "Init Success", "Load Success: Interstitial_Android",
                                               "Load Success: Rewarded_Android"}));
  // Every debug line is in the engine log too.
  for (const std::string& line : r.heard) EXPECT_EQ(platform::log::count_containing(line), 1u) << line;

  ASSERT_TRUE(done(r.s.wait_until_scene("splashscreen", 20)));
  EXPECT_TRUE(SecondaryAdsScript::Instance) << "it outlives the first scene";
  // Exactly one, so the change of scene neither loses the script nor leaves a second one beside
  // it.
  EXPECT_EQ(r.s.engine().find_objects_of_type<SecondaryAdsScript>(true).size(), 1u);
}

TEST(SecondaryAds, AnAssetAlreadyLoadedIsTakenAsFound) {
  Launch r;
  use_asset_with_rewarded_placement("Rewarded_Other");
  ASSERT_TRUE(r.start(false));
  EXPECT_EQ(platform::log::count_containing("AdsIDS.instance Has Been Found"), 1u);
  EXPECT_EQ(platform::log::count_containing("AdsIDS.instance cannot be found"), 0u);
  r.script().LoadRewardedAd();
  ASSERT_TRUE(done(r.s.wait(0.2)));
  // The loaded placement is the one written into the asset, which shows that the script took its
  // name from there and not from a built-in default.
  EXPECT_TRUE(r.net().is_loaded("Rewarded_Other"));
}

TEST(SecondaryAds, OnlyACompletedShowOfTheRewardedPlacementPaysAndOnlyThatReloadsIt) {
  const struct {
    SecondaryShowCompletion ends;
    int paid;
    // A completed show gives 2, the load at start plus the reload; a skipped or unknown ending
    // leaves it at 1.
    std::size_t loads;  // of the rewarded placement, the one at start included
  } cases[] = {
      {SecondaryShowCompletion::completed, 500, 2},
      {SecondaryShowCompletion::skipped, 0, 1},
      {SecondaryShowCompletion::unknown, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::secondary_completion_name(c.ends));
    Launch r;
    platform::SecondaryPlacementBehaviour b;
    b.ends = c.ends;
    // Set before the launch starts, and for this placement alone, so the interstitial keeps its
    // usual behaviour.
    r.net().set_behaviour("Rewarded_Android", b);
    ASSERT_TRUE(r.start());
    const int before = r.coins();
    ASSERT_TRUE(r.watch(&SecondaryAdsScript::ShowRewardedAd));
    EXPECT_EQ(r.heard_count("OnSecondaryAdsShowStart: Rewarded_Android"), 1u);
    // Payment is measured as a difference, so coins the game already holds do not matter.
    EXPECT_EQ(r.coins() - before, c.paid);
    EXPECT_EQ(r.heard_count("Load Success: Rewarded_Android"), c.loads);
  }
}

TEST(SecondaryAds, TheAssetsOwnRewardedPlacementShowsButPaysNothing) {
  Launch r;
  use_asset_with_rewarded_placement("Rewarded_Other");
  ASSERT_TRUE(r.start());
  // The asset's placement is loaded explicitly and given time to finish before it is shown.
  r.script().LoadRewardedAd();
  ASSERT_TRUE(done(r.s.wait(0.2)));
  const int before = r.coins();
  ASSERT_TRUE(r.watch(&SecondaryAdsScript::ShowRewardedAd));
  // The start line proves that the show took place, so the unchanged coins come from the
  // placement's name and not from a failed show.
  EXPECT_EQ(r.heard_count("OnSecondaryAdsShowStart: Rewarded_Other"), 1u);
  EXPECT_EQ(r.coins(), before);
  EXPECT_EQ(std::count_if(r.heard.begin(), r.heard.end(),
                          [](const std::string& h) { return h.starts_with("Rewarded ad completed"); }),
            0);
}

// Two different reasons for no payment: the video is shown with no listener, so its completion
// reaches nobody, while the interstitial is listened to but is not the rewarded placement.
// `opened` counts over the whole launch, hence 1 and then 2.
TEST(SecondaryAds, TheVideoWithoutAListenerAndTheInterstitialNeverPay) {
  Launch r;
  ASSERT_TRUE(r.start());
  const int before = r.coins();
  auto& screen = platform::AdScreen::of(r.s.engine());
  ASSERT_TRUE(r.watch(&SecondaryAdsScript::ShowSecondaryRewardedVideo));
  EXPECT_EQ(screen.opened(), 1u);
  EXPECT_EQ(r.heard_count("OnSecondaryAdsShowStart: Rewarded_Android"), 0u) << "nobody listens to that show";
  ASSERT_TRUE(r.watch(&SecondaryAdsScript::ShowIntertitialSecondary));
  EXPECT_EQ(screen.opened(), 2u);
  EXPECT_EQ(r.heard_count("OnSecondaryAdsShowStart: Interstitial_Android"), 1u);
  EXPECT_EQ(r.coins(), before);
  // The interstitial is loaded again at once after its show.
  EXPECT_EQ(r.heard_count("Load Success: Interstitial_Android"), 2u);
}

TEST(SecondaryAds, EachCompletedShowGrantsTheRoutersRewardIdAgain) {
  Launch r;
  ASSERT_TRUE(r.start());
  ASSERT_TRUE(game::RewardManager::Instance);
  // Set once, before the loop, so the second show has to work with what the first left behind. Two
  // shows at 500 each make the 1000 expected below.
  game::RewardManager::Instance->_ID = 4;  // as a button's IdSetter leaves it
  const int before = r.coins();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(r.watch(&SecondaryAdsScript::ShowRewardedAd));
    ASSERT_TRUE(done(r.s.wait(0.2)));  // the reload
  }
  EXPECT_EQ(r.coins() - before, 1000);
}

TEST(SecondaryAds, WithoutARewardManagerNothingIsGrantedAndThePlacementStillReloads) {
  Launch r;
  ASSERT_TRUE(r.start(false));  // the first scene has no reward router
  ASSERT_FALSE(game::RewardManager::Instance);
  ASSERT_TRUE(r.watch(&SecondaryAdsScript::ShowRewardedAd));
  // No value at all, which is stricter than 0: the coins key was never even written.
  EXPECT_EQ(r.s.pref_int("coins"), std::nullopt);
  // The load at start plus one reload, so reloading does not depend on a reward having been
  // granted.
  EXPECT_EQ(r.heard_count("Load Success: Rewarded_Android"), 2u);
}

// The third call shows that the toggle returns to its first state and does not stay hidden after
// one round.
TEST(SecondaryAds, ToggleBannerShowsThenHidesTheBannerPlacement) {
  Launch r;
  ASSERT_TRUE(r.start(false));
  EXPECT_EQ(r.net().banner_shown(), "");
  ASSERT_TRUE(done(r.s.call("SecondaryAdsScript.ToggleBanner")));
  EXPECT_EQ(r.net().banner_shown(), "Banner_Android");
  ASSERT_TRUE(done(r.s.call("SecondaryAdsScript.ToggleBanner")));
  EXPECT_EQ(r.net().banner_shown(), "");
  ASSERT_TRUE(done(r.s.call("SecondaryAdsScript.ToggleBanner")));
  EXPECT_EQ(r.net().banner_shown(), "Banner_Android");
}

TEST(SecondaryAds, WithoutTheAssetTheScriptKeepsItsOwnNamesAndSaysWhy) {
  // The previous loader is kept so that the last line can put it back; the replacement is
  // installed for the whole process and would otherwise reach later tests.
  const platform::ResourceLoader previous = scenes::install_ad_ids_resource("/nonexistent/ad_ids.json");
  {
    // The inner block ends the launch before the loader is restored, so the script lives entirely
    // under the missing asset.
    Launch r;
    ASSERT_TRUE(r.start(false));
    EXPECT_EQ(platform::log::count_containing("AdsIDS.instance cannot be found"), 1u);
    EXPECT_EQ(platform::log::count_containing("Re Assigned"), 0u);
    EXPECT_EQ(platform::log::count_containing("/nonexistent/ad_ids.json: cannot be read", platform::log::Level::error),
              1u);
    // No game id: the network turns the start down, and the placements named are the built-in ones.
    EXPECT_EQ(r.net().game_id(), "");
    EXPECT_TRUE(std::any_of(r.heard.begin(), r.heard.end(),
                            [](const std::string& h) { return h.starts_with("Init Failed: [INVALID_ARGUMENT]: "); }));
    EXPECT_TRUE(std::any_of(r.heard.begin(), r.heard.end(), [](const std::string& h) {
      return h.starts_with("Load Failed: [INITIALIZE_FAILED:Interstitial_Android] ");
    }));
    EXPECT_TRUE(std::any_of(r.heard.begin(), r.heard.end(), [](const std::string& h) {
      return h.starts_with("Load Failed: [INITIALIZE_FAILED:Rewarded_Android] ");
    }));
    ASSERT_TRUE(done(r.s.call("SecondaryAdsScript.ToggleBanner")));
    // The built-in banner name is "banner", not the asset's "Banner_Android", so this separates
    // the two sources. The built-in video names equal the asset's and could not.
    EXPECT_EQ(r.net().banner_shown(), "banner");

    // A game id typed in starts it on the next try.
    ASSERT_TRUE(done(r.s.call("SecondaryAdsScript.OnGameIDFieldChanged(\"5550123\")")));
    // Typing the id only stores it; Initialize has to be called again. Success is then counted
    // once, since the first try failed, and the loads follow from it.
    ASSERT_TRUE(done(r.s.call("SecondaryAdsScript.Initialize")));
    ASSERT_TRUE(done(r.s.wait(0.2)));
    EXPECT_EQ(r.heard_count("Init Success"), 1u);
    EXPECT_EQ(r.heard_count("Load Success: Rewarded_Android"), 1u);
  }
  platform::install_resource(AdsIDS::databaseName, previous);
}

TEST(SecondaryAds, ReportsFromTheNetworksOwnThreadAreHandledOnTheMainThread) {
  Launch r;
  // Switched on before start-up, so the initialisation and load reports also arrive from the other
  // thread, not just those of the show.
  r.net().deliver_off_main_thread = true;
  ASSERT_TRUE(r.start());
  const int before = r.coins();
  ASSERT_TRUE(r.watch(&SecondaryAdsScript::ShowRewardedAd));
  // Extra time for the reload's report to be passed to the main thread and handled there.
  ASSERT_TRUE(done(r.s.wait(0.5)));
  EXPECT_FALSE(r.off_main);
  EXPECT_EQ(r.coins() - before, 500);
  EXPECT_EQ(r.heard_count("Load Success: Rewarded_Android"), 2u);
}

TEST(SecondaryAds, AScriptThatIsGoneHearsNothingMore) {
  Launch r;
  platform::SecondaryPlacementBehaviour slow;
  // Loads take 1 s, so at 0.1 s they are still under way when the script is destroyed.
  slow.load_latency = 1;
  r.net().set_default_behaviour(slow);
  ASSERT_TRUE(done(r.s.launch()));
  ASSERT_TRUE(done(r.s.wait(0.1)));
  ASSERT_TRUE(SecondaryAdsScript::Instance);
  r.s.engine().destroy(r.script().object());
  r.s.settle();
  // Taken after the destruction has settled, so a line raised by the destruction itself would not
  // be mistaken for a late report.
  const auto heard_before = r.heard.size();
  ASSERT_TRUE(done(r.s.wait(2)));
  EXPECT_EQ(r.heard.size(), heard_before);
  EXPECT_EQ(r.heard_count("Load Success: Rewarded_Android"), 0u);
  // The 2 s wait outlasts the 1 s load and nothing is left pending, so the silence is not merely a
  // report that has yet to come.
  EXPECT_EQ(r.net().pending_reports(), 0u);
}

}  // namespace
