#pragma once
// Tiling RGBA images the renderer multiplies surfaces by, and how a game picks them (the game
// makes its own: the renderer knows no surface by name).
#include "platform/math/math.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class MeshRenderer;
}

namespace platform::desktop {

struct SurfaceTexture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, four bytes a pixel
  std::uint8_t grey(int x, int y) const { return rgba[static_cast<std::size_t>(4 * (y * width + x))]; }
};

// An image a surface's colour is multiplied by, channel by channel (mid grey, 128, leaves it as it
// is), laid on each face in the object's own metres: one tile spans `metres`. It follows a
// material's texture offset, so it moves with a scrolling pattern.
struct SurfaceGrain {
  SurfaceTexture image;
  Vec2 metres{1, 1};
  // The image's x runs along each face's longer side (boards along a rail and up a post).
  bool along_longer_side = false;
};

// Which grain a mesh is drawn with (an index into the grains; -1 for none) and how much of it
// (1: the image as it is, 0: none). A software rasteriser pays for the grain's texture read on
// every pixel: detail (say, on a wide backdrop) is drawn only at the high quality.
struct GrainChoice {
  int grain = -1;
  float strength = 0;
  bool detail = false;
};

// Asked for each lit mesh as it is drawn: a few hundred a frame, so it should be quick.
using GrainChooser = std::function<GrainChoice(const MeshRenderer&)>;

struct SurfaceGrains {
  std::vector<SurfaceGrain> grains;
  // Without it every plain lit mesh gets grain 0, faintly, by its shape.
  GrainChooser choose;
};

}  // namespace platform::desktop
