#pragma once
// The ball shop's balls (assets/ball_shop.json): one CarsModel a ball of assets/balls.json, in the
// same order, so a shop cell, its pedestal and LevelManager.Players[i] are the same ball.
//
//   {"balls": [{"ballName": "White", "Price": 0, "upgradePrice": 150, "powerValue": 0.4,
//               "gunpower": 0.3, "Accuracy": 0.8, "locked": false, "IsUnlocked": true}, ...]}
//
// ballName is also the prefix of the ball's saved unlock key, so no two balls may share one.
// The stats are 0..1 (the sliders' range). locked, IsUnlocked and Selected default to false.
#include "scenes/levels.h"
#include "scripts/progress/CarsModel.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <vector>

namespace scenes {

// Throws AssetError; `balls` is the ball file read beside it (each CarsModel gets that ball's
// model) and the two must list as many balls.
std::vector<game::CarsModel> parse_ball_shop(const nlohmann::json& doc, const std::filesystem::path& path,
                                             const std::vector<BallFile>& balls);
std::vector<game::CarsModel> load_ball_shop(const std::filesystem::path& assets = assets_dir());

}  // namespace scenes
