// The ball templates for LevelManager.Players.
#include "platform/engine/object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/canvas.h"
#include "scenes/levels.h"
#include "scripts/play/BallControl.h"

namespace scenes {

using platform::Engine;
using platform::Object;
using platform::Vec3;

namespace {

// An aim line drawn in its own space. The ball turns as it rolls, so the lines that point ahead of
// the ball mirror the drag through the ball's centre (a point reflection does not care how the
// ball happens to lie); `reach` sets how far.
platform::LineRenderer& aim_line(Engine& e, Object& ball, std::string name, float reach, float width,
                                 const platform::Color& color) {
  Object& o = e.create_object(std::move(name), &ball);
  o.transform().set_local_scale(Vec3(reach));
  auto& line = o.add_component<platform::LineRenderer>();
  line.use_world_space = false;
  line.start_width = width;
  line.end_width = width * 0.4f;
  line.material.color = color;
  line.material.unlit = true;
  line.set_enabled(false);
  return line;
}

// The ball's skin: its colour with its pattern. The patterns tile per unit of the object's own
// space, so a ball this small needs them drawn fine to show a few bands.
platform::MeshRenderer& ball_model(Object& model, const BallFile& b) {
  model.transform().set_local_scale(Vec3(kBallRadius * 2));
  auto& renderer = model.add_component<platform::MeshRenderer>(platform::Mesh::sphere(), b.color);
  renderer.material.pattern = b.pattern;
  renderer.material.texture_scale = {6, 6};

  return renderer;
}

}  // namespace

platform::Template ball_model_template(const BallFile& b) {
  return {b.name + " model", [b](Engine& e) -> Object& {
            Object& model = e.create_object("model");
            ball_model(model, b);
            return model;
          }};
}

platform::Template ball_template(const BallFile& b) {
  return {b.name, [b](Engine& e) -> Object& {
            Object& ball = e.create_object("Ball");
            ball.set_tag("Player");

            auto& body = ball.add_component<platform::Rigidbody>();
            body.set_mass(b.mass);
            body.set_drag(b.linear_damping);
            body.set_angular_drag(b.angular_damping);
            body.set_continuous_collision(true);
            auto& sphere = ball.add_component<platform::SphereCollider>();
            sphere.set_radius(kBallRadius);
            sphere.set_material({b.friction, b.restitution, b.rolling_friction});

            ball_model(e.create_object("model", &ball), b);

            auto& control = ball.add_component<game::BallControl>();
            control.MaxForce = b.MaxForce;
            control.forceModifier = b.forceModifier;
            control.rayLayer = kAimMask;
            control.lineRenderer = aim_line(e, ball, "lineRenderer", 1, 0.08f, platform::colors::white);
            control.lineRenderer1 = aim_line(e, ball, "lineRenderer1", -1, 0.05f, {1, 1, 1, 0.6f});
            control.forwardRenderer = aim_line(e, ball, "forwardRenderer", -2, 0.02f, {1, 1, 1, 0.35f});

            // The press circle: a press within it aims the ball.
            Object& area = e.create_object("areaAffector", &ball);
            area.transform().set_local_scale(Vec3(1.0f));
            auto& ring = area.add_component<platform::MeshRenderer>(platform::Mesh::sphere(), platform::Color{1, 1, 1, 0.12f});
            ring.material.unlit = true;
            ring.cast_shadows = false;
            control.areaAffector = &area;

            Object& trail = e.create_object("trail", &ball);
            auto& ribbon = trail.add_component<platform::TrailRenderer>();
            ribbon.time = 0.6f;
            ribbon.start_width = kBallRadius * 1.5f;
            ribbon.start_color = {b.trail.r, b.trail.g, b.trail.b, 0.6f};
            ribbon.end_color = {b.trail.r, b.trail.g, b.trail.b, 0};
            trail.set_active(false);
            control.trail = &trail;

            Object& canvas = e.create_object("canvas", &ball);
            canvas.add_component<platform::Canvas>().mode = platform::CanvasMode::world;
            canvas.transform().set_local_position({0, kBallRadius * 2.5f, 0});
            canvas.transform().set_local_scale(Vec3(0.01f));
            control.canvas = &canvas;
            return ball;
          }};
}

std::vector<platform::Template> load_balls(const std::filesystem::path& assets) {
  std::vector<platform::Template> out;
  for (const BallFile& b : read_ball_file(assets / "balls.json")) out.push_back(ball_template(b));
  return out;
}

}  // namespace scenes
