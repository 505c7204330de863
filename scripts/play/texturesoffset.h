#pragma once
#include "platform/engine/component.h"

namespace platform {
class LineRenderer;
class Material;
}  // namespace platform

namespace game {

// Scrolls the "_MainTex" offset of the renderer on the same object leftwards.
class texturesoffset : public platform::Component {
 public:
  // The line renderer of this object; a mesh renderer is scrolled when there is none.
  platform::Ref<platform::LineRenderer> lineRenderer;
  float scrollSpeed = 0.5f;  // texture widths per second

  void start() override;
  void update() override;

 private:
  platform::Material* material();
  platform::Ref<platform::Component> mesh_renderer_;
};

}  // namespace game
