#include "platform/desktop/window/screenshot.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstring>

namespace platform::desktop {

std::vector<std::uint8_t> read_pixels(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const auto row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  std::vector<std::uint8_t> out(bottom_up.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[row * static_cast<std::size_t>(y)], &bottom_up[row * static_cast<std::size_t>(height - 1 - y)],
                row);
  // The window has no use for alpha; a PNG viewer would show holes where blending left it low.
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string* error) {
  const bool sized = width > 0 && height > 0 &&
                     rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (!sized) {
    if (error) *error = fmt::format("no {}x{} image to write", width, height);
    return false;
  }
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    if (error) *error = fmt::format("cannot write {}", file.string());
    return false;
  }
  return true;
}

}  // namespace platform::desktop
