#pragma once
// The part of the screen a layout may put what a player needs in: the screen less the display's
// cut-outs and less the band of each banner the ad services show (or are asked to show while its
// ad is on its way, so a screen does not jump when the ad comes). An element carrying SafeArea
// still covers its own rectangle (a screen's backdrop goes under the banners too), but its
// children are laid out in the safe area instead of in it; a child that carries SafeArea itself
// is laid out in its parent's own rectangle, so panels over panels cover the screen alike.
#include "platform/engine/component.h"
#include "platform/services/banner_layout.h"

namespace platform {

class Engine;

class SafeArea : public Component {};

// In screen pixels, origin top-left, y down (as the banners are placed).
PixelRect safe_area(const Engine& engine);

}  // namespace platform
