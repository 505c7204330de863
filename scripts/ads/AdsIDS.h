#pragma once
// The ad identifier data asset, the resource "Ad ids" (assets/ad_ids.json). Only the secondary
// network's game id and placements are read; the other identifiers are kept for the asset's sake.
#include <memory>
#include <string>

namespace game {

class AdsIDS {
 public:
  static constexpr const char* databaseName = "Ad ids";
  static inline std::shared_ptr<AdsIDS> instance;

  // instance, or when absent the resource loaded (kept when it is an AdsIDS).
  static std::shared_ptr<AdsIDS> Instance();
  // The resource loaded afresh; null, with the reason in *error, when it cannot be had.
  static std::shared_ptr<AdsIDS> Load(std::string* error = nullptr);

  bool adsEnabled = true;
  bool TestAds = true;
  bool OpenApp = true;
  std::string networkAapID;
  std::string networkBannerID;
  std::string networkBigBannerID;
  std::string networkAdeptiveBannerID;
  std::string networkIntertestialID;
  std::string networkStaticIntertestialID;
  std::string networkRewadedAdId;
  std::string appOpenID;
  std::string SecondaryAdsID;
  std::string InterstialPlaceMentID;
  std::string RewardedPlacementId;
  std::string placementIdBanner = "Banner_Android";
  bool NetworkSingelInterstialRequest = false;

  // A loaded asset takes the class-wide reference.
  static void OnEnable(const std::shared_ptr<AdsIDS>& loaded);

  const std::string& adUnitId() const { return _adUnitId; }
  void set_adUnitId(std::string id) { _adUnitId = std::move(id); }

 private:
  std::string _adUnitId;
};

}  // namespace game
