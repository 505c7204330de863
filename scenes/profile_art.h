#pragma once
// The profile's pictures, by index: avatars, flags, and one greeting per flag in the flags' order.
// The profile panel and the main menu's avatar and flag displays all read these lists, so a saved
// index means the same picture everywhere. The desktop front end draws the names in code
// (platform/desktop/ui_paint/sprite_art_painter.h).
#include <string>
#include <vector>

namespace game {

inline constexpr int kAvatarCount = 8;
inline constexpr int kFlagCount = 10;

namespace detail {
inline std::vector<std::string> numbered(const char* prefix, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}
}  // namespace detail

inline std::vector<std::string> avatar_sprites() { return detail::numbered("avatar_", kAvatarCount); }
inline std::vector<std::string> flag_sprites() { return detail::numbered("flag_", kFlagCount); }
inline std::vector<std::string> greeting_sprites() { return detail::numbered("greeting_", kFlagCount); }

}  // namespace game
