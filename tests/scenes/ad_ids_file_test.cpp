// The ad identifier asset: what a broken file is refused with, and what the shipped one holds.
#include "scenes/ad_ids_file.h"
#include "scenes/asset_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The secondary identifier is only required to be present, so it can be replaced without touching
// this test. The placement names are compared exactly and must change here together with the
// asset.
TEST(AdIdsFile, TheShippedAssetNamesTheSecondaryNetworksGameAndPlacements) {
  const game::AdsIDS ids = scenes::read_ad_ids_file(scenes::ad_ids_path());
  EXPECT_FALSE(ids.SecondaryAdsID.empty());
  EXPECT_EQ(ids.InterstialPlaceMentID, "Interstitial_Android");
  EXPECT_EQ(ids.RewardedPlacementId, "Rewarded_Android");
  EXPECT_EQ(ids.placementIdBanner, "Banner_Android");
}

// No field is required: an empty object parses, and what it leaves out keeps the default. Ads and
// test ads are both on by default, and the banner placement is the one text checked here that does
// not start out empty.
TEST(AdIdsFile, AnEmptyAssetHasTheDefaultsOfANewOne) {
  const game::AdsIDS ids = scenes::parse_ad_ids(json::object(), "ad_ids.json");
  EXPECT_TRUE(ids.adsEnabled);
  EXPECT_TRUE(ids.TestAds);
  EXPECT_TRUE(ids.OpenApp);
  EXPECT_FALSE(ids.NetworkSingelInterstialRequest);
  EXPECT_EQ(ids.placementIdBanner, "Banner_Android");
  EXPECT_EQ(ids.SecondaryAdsID, "");
  EXPECT_EQ(ids.RewardedPlacementId, "");
  EXPECT_EQ(ids.adUnitId(), "");
}

// The flags are set to the opposite of their defaults and the texts are all different, so a field
// that is skipped, or read into another member, shows up. The keys must match the reader's
// spelling letter for letter, since an unknown key is refused.
TEST(AdIdsFile, EveryFieldIsRead) {
  const game::AdsIDS ids = scenes::parse_ad_ids(json::parse(R"({
    "adsEnabled": false, "TestAds": false, "OpenApp": false, "networkAapID": "a", "networkBannerID": "b",
    "networkBigBannerID": "c", "networkAdeptiveBannerID": "d", "networkIntertestialID": "e",
    "networkStaticIntertestialID": "f", "networkRewadedAdId": "g", "appOpenID": "h", "SecondaryAdsID": "i",
    "InterstialPlaceMentID": "j", "RewardedPlacementId": "k", "placementIdBanner": "l", "_adUnitId": "m",
    "NetworkSingelInterstialRequest": true})"),
                                                 "ad_ids.json");
  EXPECT_FALSE(ids.adsEnabled);
  EXPECT_FALSE(ids.TestAds);
  EXPECT_FALSE(ids.OpenApp);
  EXPECT_TRUE(ids.NetworkSingelInterstialRequest);
  // Listed in the order of the JSON above, so the letters must come out from a to m; a swapped
  // pair shows as two letters out of place.
  const std::vector<std::string> texts = {ids.networkAapID,          ids.networkBannerID,
                                          ids.networkBigBannerID,    ids.networkAdeptiveBannerID,
                                          ids.networkIntertestialID, ids.networkStaticIntertestialID,
                                          ids.networkRewadedAdId,    ids.appOpenID,
                                          ids.SecondaryAdsID,        ids.InterstialPlaceMentID,
                                          ids.RewardedPlacementId,   ids.placementIdBanner,
                                          ids.adUnitId()};
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}));
}

// The misspelt field differs from the real one only in the case of its last letter, so keys are
// matched with case.
TEST(AdIdsFile, RefusesABrokenAssetNamingTheField) {
  const struct {
    const char* what;
    const char* text;
    const char* message;
  } cases[] = {
      {"a list", "[]", "ad_ids.json: (top): expected an object of ad identifiers"},
      {"a flag as text", R"({"TestAds": "yes"})", "ad_ids.json: TestAds: expected true or false, found \"yes\""},
      {"a placement as a number", R"({"RewardedPlacementId": 7})", "ad_ids.json: RewardedPlacementId: expected"},
      {"a misspelt field", R"({"RewardedPlacementID": "x"})", "ad_ids.json: RewardedPlacementID: unknown field"},
  };
  for (const auto& c : cases) {
    try {
      scenes::parse_ad_ids(json::parse(c.text), "ad_ids.json");
      // This records a failure without throwing, so the handler below does not swallow it and the
      // remaining cases still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const scenes::AssetError& e) {
      // The expected text need only occur in the message, so some cases stop at "expected" and
      // leave the rest of the wording free.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
