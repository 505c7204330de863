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

void Screen::set_cutouts(const ScreenInsets& c) {
  if (c.top < 0 || c.bottom < 0 || c.left < 0 || c.right < 0)
    throw std::invalid_argument("screen cut-outs must not be negative");
  if (c.top + c.bottom >= static_cast<float>(height_) || c.left + c.right >= static_cast<float>(width_))
    throw std::invalid_argument(fmt::format("screen cut-outs leave nothing of a {}x{} screen", width_, height_));
  cutouts_ = c;
}

ScreenInsets screen_cutouts(const Engine& engine) {
  if (const Screen* s = engine.system<Screen>()) return s->cutouts();
  return {};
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
