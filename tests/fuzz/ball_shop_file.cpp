// The ball shop's file, read beside the shipped balls: refused with an AssetError that names the
// file, or one entry per ball with distinct names and stats in the sliders' range.
#include "fuzz_check.h"
#include "scenes/ball_shop.h"
#include "targets.h"

#include <set>

namespace fuzz {

void ball_shop_file(std::string_view input) {
  quiet();
  static const std::vector<scenes::BallFile> balls = scenes::read_ball_file(scenes::assets_dir() / "balls.json");
  const char* const file = "fuzz/ball_shop.json";
  std::vector<game::CarsModel> shop;
  try {
    shop = scenes::parse_ball_shop(scenes::parse_json_text(input, file), file, balls);
  } catch (const scenes::AssetError& e) {
    require_names_file(e, file);
    return;
  }
  require(shop.size() == balls.size(), "the shop lists another number of balls than the ball file");
  std::set<std::string> names;
  for (const auto& m : shop) {
    require(!m.ballName.empty() && names.insert(m.ballName).second, "an empty or repeated ball name: " + m.ballName);
    for (float stat : {m.powerValue, m.gunpower, m.Accuracy})
      require(stat >= 0 && stat <= 1, "a stat outside the sliders' range");
    require(static_cast<bool>(m.model), "a shop entry without its ball's model");
  }
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::ball_shop_file)
