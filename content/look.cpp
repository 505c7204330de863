#include "content/look.h"

#include "content/sprite_art.h"
#include "content/textures.h"

namespace content {

void apply_look(platform::desktop::FrontEndOptions& options) {
  options.sprite_art = paint_named_sprite;
  options.surface_grains = surface_grains;
}

}  // namespace content
