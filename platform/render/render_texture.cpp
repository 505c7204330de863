/*
 * Creates the record of a render texture's name and size; create checks the size before making the
 * object, so a caller never receives one with unusable dimensions.
 */
#include "platform/render/render_texture.h"

#include <fmt/format.h>

#include <stdexcept>

namespace platform {

std::shared_ptr<RenderTexture> RenderTexture::create(std::string name, int width, int height) {
  constexpr int kMax = 8192;
  if (width < 1 || height < 1 || width > kMax || height > kMax)
    throw std::invalid_argument(
        fmt::format("render texture '{}': size {}x{} is outside 1..{}", name, width, height, kMax));
  auto t = std::make_shared<RenderTexture>();
  t->name = std::move(name);
  t->width = width;
  t->height = height;
  return t;
}

}  // namespace platform
