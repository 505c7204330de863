#pragma once
// A perspective camera. Camera space is left-handed like the world: +z looks forward, +y is up,
// +x is right. Screen points are in pixels with the origin at the bottom-left corner of the
// camera's target (the screen, or its render texture), x to the right and y up.
#include "platform/engine/component.h"
#include "platform/render/color.h"
#include "platform/render/render_texture.h"

#include <memory>

namespace platform {

class Camera : public Component {
 public:
  static constexpr const char* kMainTag = "MainCamera";

  float field_of_view = 60;  // vertical, degrees
  // On a target narrower than this horizontal angle allows (a phone held upright), the vertical
  // angle widens until it does, up to max_vertical_fov; 0: the vertical angle stands as it is.
  float min_horizontal_fov = 0;
  float max_vertical_fov = 75;
  float near_clip = 0.3f;
  float far_clip = 1000;
  Color background = {0.19f, 0.30f, 0.47f, 1};
  int depth = 0;  // cameras draw in rising depth order
  // Draw into this texture instead of the screen.
  std::shared_ptr<RenderTexture> target_texture;

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main(const Engine& engine);

  Vec2 pixel_size() const;  // of the target texture, else of the engine's Screen
  float aspect() const;
  // The vertical angle drawn with: field_of_view, widened for a narrow target.
  float vertical_fov() const;

  // The ray from the near plane through a screen point.
  Ray screen_point_to_ray(const Vec2& pixel) const;
  // (x pixels, y pixels, depth): depth is the distance in front of the camera along its forward
  // axis; a point behind the camera has a negative depth and its x, y are mirrored.
  Vec3 world_to_screen_point(const Vec3& world) const;
  // Inverse of world_to_screen_point for a positive depth.
  Vec3 screen_to_world_point(const Vec3& screen) const;

  // For the backend: clip = projection * view * world. The projection maps depth near..far to
  // -1..1 (OpenGL's convention); being left-handed, front faces wind clockwise on screen.
  Mat4 view_matrix() const;
  Mat4 projection_matrix() const;

  void on_enable() override;
  void on_disable() override;

 private:
  float tan_half_fov() const;
};

}  // namespace platform
