#pragma once
// The root of a tree of UI elements. A screen canvas covers the whole screen, drawn on top of the
// 3D view (screen_overlay) or with the 3D view of a camera (screen_camera); overlay canvases draw
// after all camera canvases, and within each kind a higher sort_order draws later. A world canvas
// is laid out in its own units and drawn in 3D at its transform; it takes no pointer input.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/math/math.h"

namespace platform {

class Camera;

enum class CanvasMode { screen_overlay, screen_camera, world };

class Canvas : public Component {
 public:
  CanvasMode mode = CanvasMode::screen_overlay;
  int sort_order = 0;
  Ref<Camera> camera;  // for screen_camera; the main camera when empty
  float plane_distance = 100;
  // With a reference resolution the canvas scales with the screen: 0 matches the width, 1 the
  // height, in between a blend in log space. Without one, scale_factor pixels make one unit.
  Vec2 reference_resolution{0, 0};
  float match_width_or_height = 0;
  // Instead of the blend: the smaller of the two ratios, so the whole reference rectangle stays on
  // screen whatever its shape (a phone held upright sees all of a layout made for landscape).
  bool expand = false;
  // Instead of both: the screen's shorter side against the reference's, so units keep one size on
  // a phone held either way (a layout then arranges itself for the shape it gets).
  bool shorter_side = false;
  float scale_factor = 1;

  // Pixels per canvas unit on a screen of this size.
  float scale_for(const Vec2& screen) const;
};

}  // namespace platform
