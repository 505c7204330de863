#include "scenes/ads_objects.h"

#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/asset_reader.h"
#include "scenes/levels.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/ads/AdsManager.h"
#include "scripts/ads/BigBannerAdPanel.h"
#include "scripts/screens/LoadingProgress.h"

#include <string>
#include <string_view>

namespace game {

namespace {

using platform::Engine;
using platform::Object;
using ui::Rect;

// Above every screen, so an overlay covers whichever scene asked for it.
constexpr int kOverlaySortOrder = 100;
constexpr platform::Color kMuted{0.78f, 0.84f, 0.8f, 1};

std::string nonempty_text(const scenes::AssetReader& r, const char* key) {
  std::string id = r.text(key);
  if (id.empty()) r.fail_member(key, "a text that is not empty");
  return id;
}

platform::BannerPosition position(const scenes::AssetReader& r, const char* key) {
  const std::string text = r.text(key);
  const auto p = platform::parse_banner_position(text);
  if (!p) r.fail_member(key, "a banner position: top, bottom, top-left, top-right, bottom-left, bottom-right or center");
  return *p;
}

// A full-screen cover with a title and one line under it; hidden until its routine shows it.
Object& overlay(Engine& e, Object& canvas, std::string name, const char* heading, const char* line) {
  Object& panel = ui::panel(e, canvas, std::move(name), palette::kCover, false).object();
  platform::Text& title = ui::text(e, panel, "heading", heading, Rect::at({0.5f, 0.5f}, {0, 40}, {600, 90}), 64);
  title.color = palette::kGold;
  title.bold = true;
  platform::Text& words = ui::text(e, panel, "caption", line, Rect::at({0.5f, 0.5f}, {0, -40}, {600, 50}), 30);
  words.color = kMuted;
  // What comes is on its way, as long as the network takes: a bar, and the words too unless the
  // heading says them.
  if (std::string_view(heading) == "Loading...") {
    auto& progress = panel.add_component<LoadingProgress>();
    progress.bar = &ui::fill_bar(e, panel, "loading progress", Rect::at({0.5f, 0.5f}, {0, -120}, {480, 20}), palette::kGreen);
  } else {
    ui::loading_progress(e, panel, 0, {0, -150});
  }
  return panel;
}

}  // namespace

AdsManagerSettings parse_ads_manager_settings(const nlohmann::json& doc, const std::filesystem::path& path) {
  const scenes::AssetReader r(doc, path.string());
  if (!doc.is_object()) r.fail("an object");
  r.only({"SDKKey_ID", "Adaptive_banner_ID", "Big_banner_ID", "Interstitial_ID", "Rewarded_ID", "AppOpen_ID",
          "ResumeInterstitial_ID", "MediationTest", "networkTestAds", "NetworkAdeptiveBanner_ID",
          "NetworkBigBanner_ID", "NetworkSmallBanner_ID", "NetworkRewardInterstitial_ID", "NetworkAppOpen_ID",
          "AdeptiveBannerPosition", "BigBannerPosition", "loadingBigBannerPosition", "mediationPlatform",
          "adNetworkName"});
  AdsManagerSettings s;
  s.SDKKey_ID = nonempty_text(r, "SDKKey_ID");
  s.Adaptive_banner_ID = nonempty_text(r, "Adaptive_banner_ID");
  s.Big_banner_ID = nonempty_text(r, "Big_banner_ID");
  s.Interstitial_ID = nonempty_text(r, "Interstitial_ID");
  s.Rewarded_ID = nonempty_text(r, "Rewarded_ID");
  s.AppOpen_ID = nonempty_text(r, "AppOpen_ID");
  s.ResumeInterstitial_ID = nonempty_text(r, "ResumeInterstitial_ID");
  s.MediationTest = r.boolean("MediationTest", false);
  s.networkTestAds = r.boolean("networkTestAds", false);
  s.NetworkAdeptiveBanner_ID = nonempty_text(r, "NetworkAdeptiveBanner_ID");
  s.NetworkBigBanner_ID = nonempty_text(r, "NetworkBigBanner_ID");
  s.NetworkSmallBanner_ID = nonempty_text(r, "NetworkSmallBanner_ID");
  s.NetworkRewardInterstitial_ID = nonempty_text(r, "NetworkRewardInterstitial_ID");
  s.NetworkAppOpen_ID = nonempty_text(r, "NetworkAppOpen_ID");
  s.AdeptiveBannerPosition = position(r, "AdeptiveBannerPosition");
  s.BigBannerPosition = position(r, "BigBannerPosition");
  s.loadingBigBannerPosition = position(r, "loadingBigBannerPosition");
  s.mediationPlatform = nonempty_text(r, "mediationPlatform");
  s.adNetworkName = nonempty_text(r, "adNetworkName");
  return s;
}

std::shared_ptr<const AdsManagerSettings> shipped_ads_manager_settings() {
  static const auto settings = [] {
    const std::filesystem::path path = scenes::assets_dir() / "ads_manager.json";
    return std::make_shared<const AdsManagerSettings>(parse_ads_manager_settings(scenes::read_json_file(path), path));
  }();
  return settings;
}

void build_ads_objects(Engine& e, const AdsManagerSettings& s) {
  Object& root = ui::canvas(e, "AdsManager", kOverlaySortOrder);
  auto& ads = root.add_component<AdsManager>();
  ads.SDKKey_ID = s.SDKKey_ID;
  ads.Adaptive_banner_ID = s.Adaptive_banner_ID;
  ads.Big_banner_ID = s.Big_banner_ID;
  ads.Interstitial_ID = s.Interstitial_ID;
  ads.Rewarded_ID = s.Rewarded_ID;
  ads.AppOpen_ID = s.AppOpen_ID;
  ads.ResumeInterstitial_ID = s.ResumeInterstitial_ID;
  ads.MediationTest = s.MediationTest;
  ads.networkTestAds = s.networkTestAds;
  ads.NetworkAdeptiveBanner_ID = s.NetworkAdeptiveBanner_ID;
  ads.NetworkBigBanner_ID = s.NetworkBigBanner_ID;
  ads.NetworkSmallBanner_ID = s.NetworkSmallBanner_ID;
  ads.NetworkRewardInterstitial_ID = s.NetworkRewardInterstitial_ID;
  ads.NetworkAppOpen_ID = s.NetworkAppOpen_ID;
  ads.AdeptiveBannerPosition = s.AdeptiveBannerPosition;
  ads.BigBannerPosition = s.BigBannerPosition;
  ads.mediationPlatform = s.mediationPlatform;
  ads.adNetworkName = s.adNetworkName;

  ads.AdBreak = &overlay(e, root, "AdBreak", "Ad break", "Your game goes on after a short ad.");
  ads.MyAdsBreak = &overlay(e, root, "MyAdsBreak", "Ad break", "A short ad for a bonus, then back to the game.");
  ads.RewardAdBreak = &overlay(e, root, "RewardAdBreak", "Ad break", "Your reward video is on its way.");
  ads.AdBreakAppopn = &overlay(e, root, "AdBreakAppopn", "Ad break", "Loading a short ad...");
  Object& loading = overlay(e, root, "loadingWithBigBanner", "Loading...", "Getting the next screen ready.");
  loading.add_component<BigBannerAdPanel>().adPosition = s.loadingBigBannerPosition;
  ads.loadingWithBigBanner = &loading;
}

void build_ads_objects(Engine& e) { build_ads_objects(e, *shipped_ads_manager_settings()); }

}  // namespace game
