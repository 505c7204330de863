#pragma once
// The colours the screens share, so a button or a title looks the same in every scene.
#include "platform/render/color.h"

namespace game::palette {

inline constexpr platform::Color kGold{0.96f, 0.76f, 0.18f, 1};
inline constexpr platform::Color kGrey{0.32f, 0.34f, 0.38f, 1};
inline constexpr platform::Color kGreen{0.16f, 0.55f, 0.32f, 1};
inline constexpr platform::Color kWhite{1, 1, 1, 1};
inline constexpr platform::Color kBlue{0.18f, 0.36f, 0.62f, 1};
inline constexpr platform::Color kDarkLabel{0.12f, 0.09f, 0.02f, 1};  // on gold buttons
inline constexpr platform::Color kCover{0.02f, 0.04f, 0.06f, 1};       // full-screen, opaque

}  // namespace game::palette
