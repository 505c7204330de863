#pragma once
// A texture drawn in its rectangle: the live image of a render texture (the ball previews).
#include "platform/render/render_texture.h"
#include "platform/ui/graphic.h"

#include <memory>

namespace platform {

class RawImage : public Graphic {
 public:
  std::shared_ptr<RenderTexture> texture;
  Vec4 uv_rect{0, 0, 1, 1};  // x, y, width, height of the texture shown
};

}  // namespace platform
