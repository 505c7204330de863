#pragma once
// Saving what the window shows as a PNG.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::desktop {

// The current framebuffer's pixels (0, 0, width, height) as RGBA, top row first (GL reads the
// bottom row first). Read before the swap, this is the frame just drawn.
std::vector<std::uint8_t> read_pixels(int width, int height);

// Writes RGBA pixels, top row first, as a PNG; false with the reason in *error.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string* error);

}  // namespace platform::desktop
