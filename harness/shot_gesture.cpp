#include "harness/shot_gesture.h"

#include "platform/engine/object.h"
#include "platform/math/stable_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "scripts/play/BallControl.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace harness {

namespace {

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool on_screen(const platform::Vec3& p, const platform::Vec2& size) {
  return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
}

}  // namespace

std::optional<ShotGesture> shot_gesture(platform::Engine& engine, const game::BallControl& ball, float heading,
                                        float power, std::string* error) {
  const platform::Camera* cam = platform::Camera::main(engine);
  if (!cam) return fail(error, "no main camera"), std::nullopt;
  if (!(ball.MaxForce > 0) || !(ball.forceModifier > 0))
    return fail(error, fmt::format("the ball cannot be struck (MaxForce {}, forceModifier {})", ball.MaxForce,
                                   ball.forceModifier)),
           std::nullopt;
  const platform::Vec2 screen = platform::screen_size(engine);
  const platform::Vec3 centre = ball.transform().position();
  const platform::Vec3 press = cam->world_to_screen_point(centre);
  if (!on_screen(press, screen)) return fail(error, "the ball is not on the screen"), std::nullopt;

  // The ball aims from where the press ray meets the aim surface, towards the release's point
  // there: the shot heads from the release point to the press point, with force = drag * modifier.
  auto& physics = platform::PhysicsWorld::of(engine);
  const auto start = physics.raycast(cam->screen_point_to_ray({press.x, press.y}),
                                     std::numeric_limits<float>::infinity(), ball.rayLayer);
  if (!start) return fail(error, "the press on the ball meets no aim surface"), std::nullopt;
  const float radians = heading * 3.14159265358979f / 180.0f;
  const platform::Vec3 dir{platform::stable_math::sin(radians), 0, platform::stable_math::cos(radians)};
  const float drag = power * ball.MaxForce / ball.forceModifier;
  const platform::Vec3 end = start->point - dir * drag;
  const platform::Vec3 release = cam->world_to_screen_point(end);
  if (!on_screen(release, screen))
    return fail(error, fmt::format("the drag back for heading {} power {} would leave the screen", heading, power)),
           std::nullopt;
  return ShotGesture{{press.x, press.y}, {release.x, release.y}};
}

}  // namespace harness
