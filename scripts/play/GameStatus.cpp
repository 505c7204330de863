/*
 * Converts play states to their names and back through one shared table.
 */
#include "scripts/play/GameStatus.h"

#include <array>

namespace game {

namespace {
// The order must match the enumerator values, because both functions treat a position here as the
// status number.
constexpr std::array<const char*, 5> kNames = {"None", "Playing", "Failed", "Complete", "pause"};
}

const char* status_name(GameStatus status) {
  const auto i = static_cast<std::size_t>(status);
  return i < kNames.size() ? kNames[i] : "?";
}

std::optional<GameStatus> parse_status(std::string_view text) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (text == kNames[i]) return static_cast<GameStatus>(i);
  return std::nullopt;
}

}  // namespace game
