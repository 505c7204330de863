/*
 * Reads the ad identifiers from JSON into an AdsIDS and offers them as a resource. The installed
 * loader calls read_ad_ids_file, which reads the document and hands it to parse_ad_ids. The path
 * travels along with the parsed document so that errors can name the file.
 */
#include "scenes/ad_ids_file.h"

#include "scenes/asset_reader.h"
#include "scenes/levels.h"

#include <memory>

namespace scenes {

game::AdsIDS parse_ad_ids(const nlohmann::json& doc, const std::filesystem::path& path) {
  const AssetReader r(doc, path.string());
  if (!doc.is_object()) r.fail("an object of ad identifiers");
  // Without this check a misspelt key would quietly leave its field at the default. A new field
  // needs an entry here as well as a read below.
  r.only({"adsEnabled", "TestAds", "OpenApp", "networkAapID", "networkBannerID", "networkBigBannerID",
          "networkAdeptiveBannerID", "networkIntertestialID", "networkStaticIntertestialID", "networkRewadedAdId",
          "appOpenID", "SecondaryAdsID", "InterstialPlaceMentID", "RewardedPlacementId", "placementIdBanner",
          "_adUnitId", "NetworkSingelInterstialRequest"});
  game::AdsIDS ids;
  // The newly built AdsIDS supplies the fallback for each field, so the defaults stay in that
  // class alone.
  ids.adsEnabled = r.boolean("adsEnabled", ids.adsEnabled);
  ids.TestAds = r.boolean("TestAds", ids.TestAds);
  ids.OpenApp = r.boolean("OpenApp", ids.OpenApp);
  ids.networkAapID = r.text("networkAapID", ids.networkAapID);
  ids.networkBannerID = r.text("networkBannerID", ids.networkBannerID);
  ids.networkBigBannerID = r.text("networkBigBannerID", ids.networkBigBannerID);
  ids.networkAdeptiveBannerID = r.text("networkAdeptiveBannerID", ids.networkAdeptiveBannerID);
  ids.networkIntertestialID = r.text("networkIntertestialID", ids.networkIntertestialID);
  ids.networkStaticIntertestialID = r.text("networkStaticIntertestialID", ids.networkStaticIntertestialID);
  ids.networkRewadedAdId = r.text("networkRewadedAdId", ids.networkRewadedAdId);
  ids.appOpenID = r.text("appOpenID", ids.appOpenID);
  ids.SecondaryAdsID = r.text("SecondaryAdsID", ids.SecondaryAdsID);
  ids.InterstialPlaceMentID = r.text("InterstialPlaceMentID", ids.InterstialPlaceMentID);
  ids.RewardedPlacementId = r.text("RewardedPlacementId", ids.RewardedPlacementId);
  ids.placementIdBanner = r.text("placementIdBanner", ids.placementIdBanner);
  ids.set_adUnitId(r.text("_adUnitId", ids.adUnitId()));
  ids.NetworkSingelInterstialRequest = r.boolean("NetworkSingelInterstialRequest", ids.NetworkSingelInterstialRequest);
  return ids;
}

game::AdsIDS read_ad_ids_file(const std::filesystem::path& path) { return parse_ad_ids(read_json_file(path), path); }

std::filesystem::path ad_ids_path() { return assets_dir() / "ad_ids.json"; }

platform::ResourceLoader install_ad_ids_resource(const std::filesystem::path& file) {
  // The path is captured by value because the loader outlives this call.
  return platform::install_resource(game::AdsIDS::databaseName, [file](std::string* error) -> std::any {
    try {
      // std::any gives its content back only as the exact type stored, so changing this pointer
      // type means changing the code that takes it out.
      return std::make_shared<game::AdsIDS>(read_ad_ids_file(file));
    } catch (const AssetError& e) {
      if (error) *error = e.what();
      return {};
    }
  });
}

}  // namespace scenes
