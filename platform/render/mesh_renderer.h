#pragma once
// Draws a mesh at its object's transform while the component is enabled and the object shown.
#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

#include <memory>

namespace platform {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> m, Color color = colors::white) : mesh(std::move(m)) {
    material.color = color;
  }

  std::shared_ptr<const Mesh> mesh;
  Material material;  // this renderer's own
  bool cast_shadows = true;

  bool visible() const { return mesh && is_active_and_enabled(); }
};

}  // namespace platform
