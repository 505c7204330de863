#pragma once
// Textures made in code, so the game ships no image files. The lawn patterns (stripes, checker)
// are computed in the mesh shader; what needs a texture is the soft noise that keeps plain
// surfaces (walls, blocks, tree crowns) from looking like plastic: a grey level that multiplies
// the material's colour, tiling seamlessly.
#include "platform/desktop/scene3d/surface_texture.h"

namespace content {

using platform::desktop::SurfaceTexture;

// Smooth value noise around mid grey (128), several octaves, tiling.
SurfaceTexture noise_texture(int size = 128);

}  // namespace content
