#pragma once
#include <filesystem>

namespace platform {

// The user's data folder for the game: $XDG_DATA_HOME/minigolf, else ~/.local/share/minigolf.
std::filesystem::path default_data_dir();

}  // namespace platform
