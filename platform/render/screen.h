#pragma once
// The backend's drawing surface in pixels. Headless keeps the default size; the desktop front end
// sets the window's drawable size whenever it changes.
#include "platform/engine/engine.h"
#include "platform/math/math.h"

namespace platform {

// Pixels of each edge the display keeps for itself (a camera notch, rounded corners, a gesture bar).
struct ScreenInsets {
  float top = 0, bottom = 0, left = 0, right = 0;
  bool operator==(const ScreenInsets&) const = default;
};

class Screen : public System {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Throws std::invalid_argument unless both are positive.
  void set_size(int width, int height);
  // The display's cut-outs, as the platform reports them; none on a desktop window.
  const ScreenInsets& cutouts() const { return cutouts_; }
  // Throws std::invalid_argument when one is negative or they leave no room.
  void set_cutouts(const ScreenInsets& insets);

 private:
  ScreenInsets cutouts_;
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
};

// The size of the engine's Screen, or the default size when none is installed.
Vec2 screen_size(const Engine& engine);
ScreenInsets screen_cutouts(const Engine& engine);

// Adds the Screen and the CameraBrain to the engine unless they are there already. Call it while
// setting a runtime up, not from inside a system's hook (adding a system there would disturb the
// loop that is calling it).
void install_render(Engine& engine);

}  // namespace platform
