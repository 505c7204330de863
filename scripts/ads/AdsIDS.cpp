/*
 * Loads the ad identifier asset by name and keeps the last good one as the shared instance, so a
 * direct Load also replaces what Instance returns.
 */
#include "scripts/ads/AdsIDS.h"

#include "platform/device/resources.h"

#include <any>

namespace game {

std::shared_ptr<AdsIDS> AdsIDS::Load(std::string* error) {
  std::string why;
  const std::any loaded = platform::load_resource(databaseName, &why);
  if (!loaded.has_value()) {
    if (error) *error = why;
    return nullptr;
  }
  // A resource of another type and a null pointer both end in the error.
  if (const auto* ids = std::any_cast<std::shared_ptr<AdsIDS>>(&loaded); ids && *ids) {
    OnEnable(*ids);
    return *ids;
  }
  if (error) *error = std::string("resource \"") + databaseName + "\" is not an AdsIDS";
  return nullptr;
}

std::shared_ptr<AdsIDS> AdsIDS::Instance() {
  if (!instance) Load();
  return instance;
}

void AdsIDS::OnEnable(const std::shared_ptr<AdsIDS>& loaded) { instance = loaded; }

}  // namespace game
