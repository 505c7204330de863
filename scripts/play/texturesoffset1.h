#pragma once
#include "scripts/play/ScrollingTexture.h"

namespace game {

// Scrolls the "_MainTex" offset of the renderer on the same object rightwards.
class texturesoffset1 : public ScrollingTexture {
 public:
  texturesoffset1() : ScrollingTexture(1) {}
};

}  // namespace game
