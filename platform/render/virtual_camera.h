#pragma once
// Virtual cameras: placed views that take the main camera over while they are active. The
// CameraBrain moves the main camera once a frame, after late_update, to the pose of the
// highest-priority active virtual camera (on equal priority, the one activated last). A change of
// virtual camera blends over blend_seconds of scaled time with an ease in and out; blend_seconds 0
// cuts. When the last one goes, the camera blends back to the pose that game code gave it (its
// own local pose, so it follows a moving parent again) and is left alone after that.
#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/math/math.h"

#include <cstdint>
#include <optional>

namespace platform {

class Camera;

class VirtualCamera : public Component {
 public:
  int priority = 10;
  // The lens while this camera is live; empty keeps the main camera's own field of view.
  std::optional<float> field_of_view;

  std::uint64_t activation_serial() const { return activation_serial_; }
  // The highest-priority active virtual camera of the engine, or null.
  static VirtualCamera* top(const Engine& engine);

  void on_enable() override;
  void on_disable() override;

 private:
  std::uint64_t activation_serial_ = 0;
};

class CameraBrain : public System {
 public:
  explicit CameraBrain(Engine& engine) : engine_(&engine) {}

  float blend_seconds = 0.5f;

  void render() override;

  // The virtual camera the view follows (blending towards), or null while game code has the camera.
  VirtualCamera* live() const { return live_.get(); }
  bool is_blending() const { return blending_; }
  bool is_driving() const { return driving_; }

 private:
  struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float fov = 60;
  };
  void release(Camera& cam);

  Engine* engine_;
  Ref<Camera> camera_;
  Ref<VirtualCamera> live_;
  bool driving_ = false;
  bool blending_ = false;
  float blend_elapsed_ = 0;
  Pose blend_from_;
  // The camera's own pose, kept while virtual cameras drive it.
  Vec3 game_local_position_{0};
  Quat game_local_rotation_{1, 0, 0, 0};
  float game_fov_ = 60;
  // What the brain last wrote, to tell game code's own writes apart.
  Vec3 written_position_{0};
  Quat written_rotation_{1, 0, 0, 0};
};

}  // namespace platform
