#pragma once
// Textures made in code, so the game ships no image files. The lawn patterns (stripes, checker)
// are computed in the mesh shader; what needs a texture is the soft noise that keeps plain
// surfaces (walls, blocks, tree crowns) from looking like plastic: a grey level that multiplies
// the material's colour, tiling seamlessly.
#include <cstdint>
#include <vector>

namespace platform::desktop {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, four bytes a pixel
  std::uint8_t grey(int x, int y) const { return rgba[static_cast<std::size_t>(4 * (y * width + x))]; }
};

// Smooth value noise around mid grey (128), several octaves, tiling.
Image noise_texture(int size = 128);

}  // namespace platform::desktop
