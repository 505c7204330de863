#pragma once
#include "platform/engine/component.h"

namespace platform {
class LineRenderer;
class Material;
}  // namespace platform

namespace game {

// Scrolls the "_MainTex" offset of the renderer on the same object sideways: the body of
// texturesoffset (leftwards) and texturesoffset1 (rightwards), which differ only in direction.
class ScrollingTexture : public platform::Component {
 public:
  // The line renderer of this object; a mesh renderer is scrolled when there is none.
  platform::Ref<platform::LineRenderer> lineRenderer;
  float scrollSpeed = 0.5f;  // texture widths per second

  void start() override;
  void update() override;

 protected:
  // +1 scrolls rightwards, -1 leftwards.
  explicit ScrollingTexture(float direction) : direction_(direction) {}

 private:
  platform::Material* material();
  platform::Ref<platform::Component> mesh_renderer_;
  float direction_;
};

}  // namespace game
