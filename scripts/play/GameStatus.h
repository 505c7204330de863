#pragma once
#include <optional>
#include <string_view>

namespace game {

enum class GameStatus { None = 0, Playing = 1, Failed = 2, Complete = 3, pause = 4 };

// "None", "Playing", "Failed", "Complete", "pause".
const char* status_name(GameStatus status);
// The inverse of status_name (exact spelling); empty for anything else.
std::optional<GameStatus> parse_status(std::string_view text);

}  // namespace game
