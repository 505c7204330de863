#pragma once
// A tiling RGBA image the renderer multiplies plain surfaces by (the game makes its own).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::desktop {

struct SurfaceTexture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, four bytes a pixel
  std::uint8_t grey(int x, int y) const { return rgba[static_cast<std::size_t>(4 * (y * width + x))]; }
};

}  // namespace platform::desktop
