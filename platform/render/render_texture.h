#pragma once
// An off-screen image that a camera draws into and a raw image shows (the ball shop's previews).
#include <memory>
#include <string>

namespace platform {

struct RenderTexture {
  std::string name;
  int width = 0;
  int height = 0;

  // Throws std::invalid_argument for a size outside 1..8192.
  static std::shared_ptr<RenderTexture> create(std::string name, int width, int height);
};

}  // namespace platform
