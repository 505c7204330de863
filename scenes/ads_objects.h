#pragma once
// The ad manager's object: made in the first scene, it survives every later load, with its
// loading overlays on a canvas above the screens. Its unit ids, key, test switches, banner
// positions and the names its revenue reports carry come from assets/ads_manager.json.
#include "platform/engine/engine.h"
#include "platform/services/ad_network.h"
#include "scripts/ads/AdsManager.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace game {

struct AdsManagerSettings : AdsManagerUnits {
  // Where the loading screen's big banner goes while it shows.
  platform::BannerPosition loadingBigBannerPosition = platform::BannerPosition::center;
};

// Refuses a bad file with a scenes::AssetError naming the file, the field and what was expected.
AdsManagerSettings parse_ads_manager_settings(const nlohmann::json& doc, const std::filesystem::path& path);
// assets/ads_manager.json, read once per process.
std::shared_ptr<const AdsManagerSettings> shipped_ads_manager_settings();

// The manager and its overlays, as the first scene holds them.
void build_ads_objects(platform::Engine& engine, const AdsManagerSettings& settings);
void build_ads_objects(platform::Engine& engine);

}  // namespace game
