#pragma once
// The game's configuration values that are not scene content: the pages it links to and the text
// it shares (assets/settings.json).
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

struct GameSettings {
  std::string storePage;    // the game's own store page, also the default share text
  std::string makerPage;    // the maker's listing in the store
  std::string privacyPage;
  std::string shareSubject = "golf game";
  std::string shareText;
};

// Refuses a bad file with a scenes::AssetError naming the file, the field and what was expected.
GameSettings parse_settings(const nlohmann::json& doc, const std::filesystem::path& path);
// assets/settings.json, read once per process.
std::shared_ptr<const GameSettings> shipped_settings();

}  // namespace game
