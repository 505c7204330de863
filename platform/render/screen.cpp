/*
 * Holds the drawing size that cameras fall back on and installs the systems rendering needs.
 * screen_size works before installation too, by returning the default size.
 */
#include "platform/render/screen.h"

#include "platform/render/virtual_camera.h"

#include <fmt/format.h>

#include <stdexcept>

namespace platform {

void Screen::set_size(int width, int height) {
  if (width < 1 || height < 1)
    throw std::invalid_argument(fmt::format("screen size {}x{} must be positive", width, height));
  width_ = width;
  height_ = height;
}

Vec2 screen_size(const Engine& engine) {
  if (const Screen* s = engine.system<Screen>()) return s->size();
  return {static_cast<float>(Screen::kDefaultWidth), static_cast<float>(Screen::kDefaultHeight)};
}

void install_render(Engine& engine) {
  // Existing systems are kept, so a repeated call does not reset a size already set.
  if (!engine.system<Screen>()) engine.add_system<Screen>();
  if (!engine.system<CameraBrain>()) engine.add_system<CameraBrain>(engine);
}

}  // namespace platform
