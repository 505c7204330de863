// Reading and checking the ball shop's file.
#include "scenes/ball_shop.h"

#include <fmt/format.h>

#include <set>
#include <string>

namespace scenes {

std::vector<game::CarsModel> parse_ball_shop(const nlohmann::json& doc, const std::filesystem::path& path,
                                             const std::vector<BallFile>& balls) {
  const AssetReader r(doc, path.string());
  if (!doc.is_object()) r.fail("an object with a \"balls\" array");
  r.only({"balls"});
  const auto entries = r.array("balls", true, 1);
  // Checked before the loop, which uses one index for both lists: with 5 balls and 6 entries,
  // balls[5] would be read past the end.
  if (entries.size() != balls.size())
    r.at("balls").fail(fmt::format("{} entries, one per ball of balls.json, found {}", balls.size(), entries.size()));
  std::vector<game::CarsModel> out;
  // The names seen so far, kept to find duplicates.
  std::set<std::string> names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const AssetReader& b = entries[i];
    b.only({"ballName", "Price", "upgradePrice", "powerValue", "gunpower", "Accuracy", "locked", "IsUnlocked",
            "Selected"});
    game::CarsModel m;
    m.ballName = b.text("ballName");
    if (m.ballName.empty()) b.fail_member("ballName", "a name that is not empty");
    // insert() reports false when the name is already in the set, so the second of two equal names
    // is the one refused.
    if (!names.insert(m.ballName).second) b.fail_member("ballName", "a name no other ball has");
    m.Price = b.integer("Price", 0, 1000000);
    m.upgradePrice = b.integer("upgradePrice", 0, 1000000);
    m.powerValue = b.number("powerValue", 0, 1);
    m.gunpower = b.number("gunpower", 0, 1);
    m.Accuracy = b.number("Accuracy", 0, 1);
    m.locked = b.boolean("locked", false);
    m.IsUnlocked = b.boolean("IsUnlocked", false);
    m.Selected = b.boolean("Selected", false);
    // Entry i gets the model of ball i. The pairing is by position, so reordering one file means
    // reordering the other.
    m.model = ball_model_template(balls[i]);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<game::CarsModel> load_ball_shop(const std::filesystem::path& assets) {
  const auto path = assets / "ball_shop.json";
  // Both files come from the same folder, and an error in either stops the load.
  return parse_ball_shop(read_json_file(path), path, read_ball_file(assets / "balls.json"));
}

}  // namespace scenes
