// The ad identifier file: refused with an AssetError that names the file, or the identifiers.
// Loaded as the ad scripts load it (the resource "Ad ids", from a file), the same text gives the
// same identifiers, or nothing with the reason: never an exception.
#include "fuzz_check.h"
#include "scenes/ad_ids_file.h"
#include "scenes/asset_reader.h"
#include "targets.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <tuple>
#include <unistd.h>

namespace fuzz {

namespace {

auto fields(const game::AdsIDS& a) {
  return std::tie(a.adsEnabled, a.TestAds, a.OpenApp, a.networkAapID, a.networkBannerID, a.networkBigBannerID,
                  a.networkAdeptiveBannerID, a.networkIntertestialID, a.networkStaticIntertestialID,
                  a.networkRewadedAdId, a.appOpenID, a.SecondaryAdsID, a.InterstialPlaceMentID, a.RewardedPlacementId,
                  a.placementIdBanner, a.adUnitId(), a.NetworkSingelInterstialRequest);
}

const std::filesystem::path& resource_file() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / fmt::format("minigolf-fuzz-ad-ids-{}.json", ::getpid());
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove(file, ec);
    }
  } cleanup;
  return file;
}

}  // namespace

void ad_ids_file(std::string_view input) {
  quiet();
  const char* const file = "fuzz/ad_ids.json";
  std::optional<game::AdsIDS> parsed;
  try {
    parsed = scenes::parse_ad_ids(scenes::parse_json_text(input, file), file);
  } catch (const scenes::AssetError& e) {
    require_names_file(e, file);
  }

  const auto& path = resource_file();
  { std::ofstream(path, std::ios::binary | std::ios::trunc).write(input.data(), static_cast<std::streamsize>(input.size())); }
  const auto previous = scenes::install_ad_ids_resource(path);
  std::string error;
  const std::shared_ptr<game::AdsIDS> loaded = game::AdsIDS::Load(&error);
  platform::install_resource(game::AdsIDS::databaseName, previous);
  game::AdsIDS::instance.reset();
  require(static_cast<bool>(loaded) == parsed.has_value(),
          "the resource and the file's reader disagree on whether the file reads: " + error);
  if (loaded) require(fields(*loaded) == fields(*parsed), "the resource reads other identifiers than the file's reader");
  else require(error.starts_with(path.string() + ": "), "the resource refused the file without naming it: " + error);
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::ad_ids_file)
