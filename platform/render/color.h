#pragma once
// Colours are linear RGBA floats in 0..1.
#include "platform/math/math.h"

namespace platform {

using Color = Vec4;

namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
}  // namespace colors

}  // namespace platform
