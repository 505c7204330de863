// The ad manager's settings file and the object the first scene makes of it.
#include "scenes/ads_objects.h"

#include "platform/engine/object.h"
#include "scenes/asset_reader.h"
#include "scenes/levels.h"
#include "scripts/ads/AdsManager.h"
#include "scripts/ads/BigBannerAdPanel.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nlohmann::json;
using test_support::done;
using test_support::GameSession;

// Reads the file anew on each call, so a case can edit its copy without affecting the next.
json shipped() { return scenes::read_json_file(scenes::assets_dir() / "ads_manager.json"); }

TEST(AdsManagerSettings, ABrokenFileIsRefusedNamingTheFieldAndWhatWasExpected) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    const char* message;
  };
  // Each edit spoils one thing in a document that is otherwise the shipped one. The misspelt case
  // adds a key beside the correct one, so it is refused as unknown and not because a required
  // field is missing.
  const std::vector<Case> cases = {
      {"no interstitial unit", [](json& j) { j.erase("Interstitial_ID"); }, "Interstitial_ID: expected a value"},
      {"an empty key", [](json& j) { j["SDKKey_ID"] = ""; }, "SDKKey_ID: expected a text that is not empty"},
      {"a unit id as a number", [](json& j) { j["Rewarded_ID"] = 7; }, "Rewarded_ID: expected"},
      {"a test switch as text", [](json& j) { j["networkTestAds"] = "yes"; }, "networkTestAds: expected"},
      {"an unknown position", [](json& j) { j["BigBannerPosition"] = "middle"; },
       "BigBannerPosition: expected a banner position"},
      {"a misspelt field", [](json& j) { j["Interstitial_Id"] = "x"; }, "Interstitial_Id: unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = shipped();
    c.edit(doc);
    try {
      game::parse_ads_manager_settings(doc, "ads_manager.json");
      ADD_FAILURE() << "accepted";
    } catch (const scenes::AssetError& e) {
      // The file name and the field are looked for separately, so the text between them may
      // change.
      EXPECT_NE(std::string(e.what()).find("ads_manager.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(AdsManagerSettings, TheFirstSceneHoldsTheManagerWithTheShippedSettingsAndItsHiddenOverlays) {
  const auto settings = game::shipped_ads_manager_settings();
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("first")));
  // The instance is looked up only after the first scene has loaded, since that scene creates the
  // manager.
  game::AdsManager* ads = game::AdsManager::Instance.get();
  ASSERT_TRUE(ads);
  // Surviving loads is what lets the manager outlive the change of scene at the end of the test.
  EXPECT_TRUE(ads->object().survives_loads());
  EXPECT_EQ(ads->Interstitial_ID, settings->Interstitial_ID);
  EXPECT_EQ(ads->NetworkBigBanner_ID, settings->NetworkBigBanner_ID);
  EXPECT_EQ(ads->BigBannerPosition, settings->BigBannerPosition);
  EXPECT_EQ(ads->mediationPlatform, settings->mediationPlatform);
  for (const char* panel : {"AdBreak", "MyAdsBreak", "RewardAdBreak", "AdBreakAppopn", "loadingWithBigBanner"}) {
    SCOPED_TRACE(panel);
    // The overlays are inactive, so the lookup by path has to reach inactive objects too.
    platform::Object* o = s.find(std::string("AdsManager.") + panel);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->parent(), &ads->object());
    EXPECT_FALSE(o->active_self());
  }
  const auto* big = s.find("AdsManager.loadingWithBigBanner")->get_component<game::BigBannerAdPanel>();
  ASSERT_TRUE(big);
  // This panel takes its own position setting, separate from the BigBannerPosition compared above.
  EXPECT_EQ(big->adPosition, settings->loadingBigBannerPosition);
  ASSERT_TRUE(done(s.load_scene("main menu")));
  // The same pointer as before: loading the next scene neither destroys the manager nor puts a
  // second one in its place.
  EXPECT_EQ(game::AdsManager::Instance.get(), ads);
}

}  // namespace
