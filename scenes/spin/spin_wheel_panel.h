#pragma once
// The spin wheel's panel: the wheel built from assets/wheel.json with its handle, the spin and
// watch-advertisement buttons, the countdown, the result panel and the close button. The main menu
// puts it into its spinWheelPanel root (with an opener on the first screen); the gameplay scene
// into its SpinPanel.
#include "platform/engine/engine.h"
#include "scripts/progress/SpinItem.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <vector>

namespace game {

class SpinWheelManager;
class spintimer;
struct MenuScene;

// Twelve slices, in the order of the prize table.
inline constexpr std::size_t kWheelSlices = 12;

// Throws scenes::AssetError naming the file, the field and what was expected.
std::vector<SpinItem> read_wheel_file(const std::filesystem::path& path);
std::vector<SpinItem> parse_wheel(const nlohmann::json& doc, const std::filesystem::path& path);
// assets/wheel.json
std::filesystem::path wheel_path();

struct SpinWheelParts {
  SpinWheelManager& wheel;
  spintimer& timer;
};

// The panel's content under `panel`, with the shipped slices unless others are given.
SpinWheelParts build_spin_wheel(platform::Engine& engine, platform::Object& panel);
SpinWheelParts build_spin_wheel(platform::Engine& engine, platform::Object& panel, std::vector<SpinItem> slices);

// The wheel in the main menu's spinWheelPanel (left shown: the menu decides), and its opener.
void build_main_menu_spin_wheel(MenuScene& scene);

}  // namespace game
