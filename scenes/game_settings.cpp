/*
 * Turns the settings document into a checked GameSettings, where a missing or malformed member
 * stops the load, and keeps one shared result for the process.
 */
#include "scenes/game_settings.h"

#include "scenes/asset_reader.h"
#include "scenes/levels.h"

namespace game {

namespace {
// Links are handed to the platform's browser: only web addresses.
std::string web_address(const scenes::AssetReader& r, const char* key) {
  std::string url = r.text(key);
  if (!url.starts_with("https://") && !url.starts_with("http://"))
    r.fail_member(key, "a web address starting with https:// or http://");
  return url;
}
}  // namespace

GameSettings parse_settings(const nlohmann::json& doc, const std::filesystem::path& path) {
  const scenes::AssetReader r(doc, path.string());
  if (!doc.is_object()) r.fail("an object");
  r.only({"storePage", "makerPage", "privacyPage", "shareSubject", "shareText"});
  GameSettings s;
  s.storePage = web_address(r, "storePage");
  s.makerPage = web_address(r, "makerPage");
  s.privacyPage = web_address(r, "privacyPage");
  s.shareSubject = r.text("shareSubject", s.shareSubject);
  // The fallback is the store page, so storePage must be read first.
  s.shareText = r.text("shareText", s.storePage);
  return s;
}

std::shared_ptr<const GameSettings> shipped_settings() {
  // If parsing throws, the static stays uninitialised and the next call reads the file again.
  static const auto settings = [] {
    const std::filesystem::path path = scenes::assets_dir() / "settings.json";
    return std::make_shared<const GameSettings>(parse_settings(scenes::read_json_file(path), path));
  }();
  return settings;
}

}  // namespace game
