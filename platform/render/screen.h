#pragma once
// The backend's drawing surface in pixels. Headless keeps the default size; the desktop front end
// sets the window's drawable size whenever it changes.
#include "platform/engine/engine.h"
#include "platform/math/math.h"

namespace platform {

class Screen : public System {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Throws std::invalid_argument unless both are positive.
  void set_size(int width, int height);

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
};

// The size of the engine's Screen, or the default size when none is installed.
Vec2 screen_size(const Engine& engine);

// Adds the Screen and the CameraBrain to the engine unless they are there already. Call it while
// setting a runtime up, not from inside a system's hook (adding a system there would disturb the
// loop that is calling it).
void install_render(Engine& engine);

}  // namespace platform
