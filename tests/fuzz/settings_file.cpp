// The game's settings file: refused with an AssetError that names the file, or links that the
// browser may be handed.
#include "fuzz_check.h"
#include "scenes/asset_reader.h"
#include "scenes/game_settings.h"
#include "targets.h"

namespace fuzz {

void settings_file(std::string_view input) {
  quiet();
  const char* const file = "fuzz/settings.json";
  game::GameSettings s;
  try {
    s = game::parse_settings(scenes::parse_json_text(input, file), file);
  } catch (const scenes::AssetError& e) {
    require_names_file(e, file);
    return;
  }
  for (const std::string* link : {&s.storePage, &s.makerPage, &s.privacyPage})
    require(link->starts_with("https://") || link->starts_with("http://"), "a link that is no web address: " + *link);
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::settings_file)
