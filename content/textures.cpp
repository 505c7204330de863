#include "content/textures.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

float unit(std::uint32_t h) { return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff); }

}  // namespace

SurfaceTexture noise_texture(int size) {
  SurfaceTexture img;
  if (size <= 0) return img;
  img.width = img.height = size;
  img.rgba.assign(static_cast<std::size_t>(4 * size * size), 255);
  std::vector<float> sum(static_cast<std::size_t>(size * size), 0.0f);
  float weight = 0, amplitude = 1;
  // Octaves of value noise on lattices of 4, 8, 16 and 32 cells a side, each wrapping so the tile
  // repeats: the lattice values once per octave, then a smooth blend of the four around each pixel.
  for (int octave = 0, cells = 4; octave < 4 && cells <= size; ++octave, cells *= 2, amplitude *= 0.5f) {
    std::vector<float> lattice(static_cast<std::size_t>(cells * cells));
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i)
        lattice[static_cast<std::size_t>(j * cells + i)] = unit(
            hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(octave + 1)));
    const auto at = [&](int i, int j) { return lattice[static_cast<std::size_t>((j % cells) * cells + i % cells)]; };
    const float scale = static_cast<float>(cells) / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float fx = static_cast<float>(x) * scale, fy = static_cast<float>(y) * scale;
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
        const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
        sum[static_cast<std::size_t>(y * size + x)] += amplitude * (a + (b - a) * sy);
      }
    weight += amplitude;
  }
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const float v = std::clamp(sum[i] / weight, 0.0f, 1.0f);
    const auto g = static_cast<std::uint8_t>(std::lround(v * 255.0f));
    img.rgba[4 * i] = img.rgba[4 * i + 1] = img.rgba[4 * i + 2] = g;
  }
  return img;
}

}  // namespace content
