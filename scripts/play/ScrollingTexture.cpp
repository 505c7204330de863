/*
 * Slides a texture sideways by setting its offset from the clock every frame. start looks for a
 * line renderer and falls back to a mesh renderer; with neither, update does nothing.
 */
#include "scripts/play/ScrollingTexture.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void ScrollingTexture::start() {
  lineRenderer = object().get_component<platform::LineRenderer>();
  if (!lineRenderer) mesh_renderer_ = object().get_component<platform::MeshRenderer>();
}

platform::Material* ScrollingTexture::material() {
  if (auto* line = lineRenderer.get()) return &line->material;
  // The cast holds because start stores nothing but a MeshRenderer in this reference.
  if (auto* mesh = static_cast<platform::MeshRenderer*>(mesh_renderer_.get())) return &mesh->material;
  return nullptr;
}

void ScrollingTexture::update() {
  platform::Material* m = material();
  if (!m) return;
  // Taken from total time, not summed per frame, so no error builds up: 3 s at 0.5 gives 1.5, or
  // -1.5 leftwards.
  const float s = static_cast<float>(engine().time().time()) * scrollSpeed;
  m->set_texture_offset(platform::Material::kMainTex, {direction_ * s, 0});
}

}  // namespace game
