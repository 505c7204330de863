#include "platform/ui/safe_area.h"

#include "platform/render/screen.h"

namespace platform {

PixelRect safe_area(const Engine& engine) {
  const Vec2 screen = screen_size(engine);
  const ScreenInsets c = screen_cutouts(engine);
  const PixelRect inside{{c.left, c.top}, {screen.x - c.right, screen.y - c.bottom}};
  return area_clear_of(inside, banner_rects(shown_banners(engine, false), screen));
}

}  // namespace platform
