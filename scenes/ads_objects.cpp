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
#include <type_traits>
#include <variant>
#include <vector>

namespace game {

namespace {

using platform::Engine;
using platform::Object;
using ui::Rect;

// Above every screen, so an overlay covers whichever scene asked for it.
constexpr int kOverlaySortOrder = 100;
constexpr platform::Color kMuted{0.78f, 0.84f, 0.8f, 1};

// An empty identifier is refused here, while the file and key are still known, and not left to
// show up later when an ad is requested.
std::string nonempty_text(const scenes::AssetReader& r, const char* key) {
  std::string id = r.text(key);
  if (id.empty()) r.fail_member(key, "a text that is not empty");
  return id;
}

platform::BannerPosition position(const scenes::AssetReader& r, const char* key) {
  const std::string text = r.text(key);
  const auto p = platform::parse_banner_position(text);
  // The next line relies on fail_member throwing, since reading an empty optional is undefined.
  if (!p) r.fail_member(key, "a banner position: top, bottom, top-left, top-right, bottom-left, bottom-right or center");
  return *p;
}

// Each field of the file, with the member of the manager it sets.
struct UnitField {
  const char* key;
  std::variant<std::string AdsManagerUnits::*, bool AdsManagerUnits::*, platform::BannerPosition AdsManagerUnits::*>
      member;
};
const UnitField kUnitFields[] = {
    {"SDKKey_ID", &AdsManagerUnits::SDKKey_ID},
    {"Adaptive_banner_ID", &AdsManagerUnits::Adaptive_banner_ID},
    {"Big_banner_ID", &AdsManagerUnits::Big_banner_ID},
    {"Interstitial_ID", &AdsManagerUnits::Interstitial_ID},
    {"Rewarded_ID", &AdsManagerUnits::Rewarded_ID},
    {"AppOpen_ID", &AdsManagerUnits::AppOpen_ID},
    {"ResumeInterstitial_ID", &AdsManagerUnits::ResumeInterstitial_ID},
    {"MediationTest", &AdsManagerUnits::MediationTest},
    {"networkTestAds", &AdsManagerUnits::networkTestAds},
    {"NetworkAdeptiveBanner_ID", &AdsManagerUnits::NetworkAdeptiveBanner_ID},
    {"NetworkBigBanner_ID", &AdsManagerUnits::NetworkBigBanner_ID},
    {"NetworkSmallBanner_ID", &AdsManagerUnits::NetworkSmallBanner_ID},
    {"NetworkRewardInterstitial_ID", &AdsManagerUnits::NetworkRewardInterstitial_ID},
    {"NetworkAppOpen_ID", &AdsManagerUnits::NetworkAppOpen_ID},
    {"AdeptiveBannerPosition", &AdsManagerUnits::AdeptiveBannerPosition},
    {"BigBannerPosition", &AdsManagerUnits::BigBannerPosition},
    {"mediationPlatform", &AdsManagerUnits::mediationPlatform},
    {"adNetworkName", &AdsManagerUnits::adNetworkName},
};
// The loading screen's panel, not the manager, takes this one.
constexpr const char* kLoadingBigBannerPosition = "loadingBigBannerPosition";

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
  std::vector<const char*> keys;
  for (const UnitField& f : kUnitFields) keys.push_back(f.key);
  keys.push_back(kLoadingBigBannerPosition);
  r.only(keys);
  AdsManagerSettings s;
  for (const UnitField& f : kUnitFields)
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(s.*member)>;
          if constexpr (std::is_same_v<T, std::string>) s.*member = nonempty_text(r, f.key);
          else if constexpr (std::is_same_v<T, bool>) s.*member = r.boolean(f.key, false);
          else s.*member = position(r, f.key);
        },
        f.member);
  s.loadingBigBannerPosition = position(r, kLoadingBigBannerPosition);
  return s;
}

// Callers share one const object, so a caller that wants different values must make its own copy.
std::shared_ptr<const AdsManagerSettings> shipped_ads_manager_settings() {
  // The static is set on the first call, once even with several threads. If reading or parsing
  // throws, nothing is kept and the next call tries again; after a success, changes to the file
  // are not seen until the program restarts.
  static const auto settings = [] {
    const std::filesystem::path path = scenes::assets_dir() / "ads_manager.json";
    return std::make_shared<const AdsManagerSettings>(parse_ads_manager_settings(scenes::read_json_file(path), path));
  }();
  return settings;
}

void build_ads_objects(Engine& e, const AdsManagerSettings& s) {
  Object& root = ui::canvas(e, "AdsManager", kOverlaySortOrder);
  auto& ads = root.add_component<AdsManager>();
  static_cast<AdsManagerUnits&>(ads) = s;

  ads.AdBreak = &overlay(e, root, "AdBreak", "Ad break", "Your game goes on after a short ad.");
  ads.MyAdsBreak = &overlay(e, root, "MyAdsBreak", "Ad break", "A short ad for a bonus, then back to the game.");
  ads.RewardAdBreak = &overlay(e, root, "RewardAdBreak", "Ad break", "Your reward video is on its way.");
  ads.AdBreakAppopn = &overlay(e, root, "AdBreakAppopn", "Ad break", "Loading a short ad...");
  Object& loading = overlay(e, root, "loadingWithBigBanner", "Loading...", "Getting the next screen ready.");
  loading.add_component<BigBannerAdPanel>().adPosition = s.loadingBigBannerPosition;
  ads.loadingWithBigBanner = &loading;
}

// The settings are read before the other overload starts, so a bad file throws with no object
// created.
void build_ads_objects(Engine& e) { build_ads_objects(e, *shipped_ads_manager_settings()); }

}  // namespace game
