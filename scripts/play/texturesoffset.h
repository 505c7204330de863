#pragma once
#include "scripts/play/ScrollingTexture.h"

namespace game {

// Scrolls the "_MainTex" offset of the renderer on the same object leftwards.
class texturesoffset : public ScrollingTexture {
 public:
  texturesoffset() : ScrollingTexture(-1) {}
};

}  // namespace game
