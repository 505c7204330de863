#pragma once
// Textures made in code, so the game ships no image files. The lawn patterns (stripes, checker)
// are computed in the mesh shader; what needs a texture is the grain laid over them: blades on
// the lawns, boards on the walls and blocks, fine grains on sand, snow and ice, and a soft noise
// that keeps the other plain surfaces (posts, tree crowns) from looking like plastic. Each is a
// tiling image around mid grey that multiplies the surface's own colour, so every material keeps
// its hue.
#include "platform/desktop/scene3d/surface_texture.h"

namespace content {

using platform::desktop::SurfaceTexture;

// Smooth value noise around mid grey (128), several octaves, tiling.
SurfaceTexture noise_texture(int size = 128);
// Fine grains, as of sand or frost.
SurfaceTexture speckle_texture(int size = 256);
// Short blades leaning along the image's y, over darker gaps between them and soft patches.
SurfaceTexture lawn_texture(int size = 512);
// Boards lying along the image's x, `boards` of them stacked in y, with seams, staggered butt
// joints and a wavy grain.
SurfaceTexture board_texture(int size = 256, int boards = 8);

// The grains above, each with the size of a tile on the surface, and the game's pick of one for
// each mesh: what the renderer draws the course's surfaces with.
platform::desktop::SurfaceGrains surface_grains();

}  // namespace content
