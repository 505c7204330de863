// Building a course and its scenery from a checked level file.
#include "platform/engine/object.h"
#include "platform/math/stable_math.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/virtual_camera.h"
#include "scenes/geometry.h"
#include "scenes/levels.h"
#include "scenes/scene_content.h"
#include "scenes/ui_helpers.h"
#include "scripts/play/CloseMsg.h"
#include "scripts/play/LevelEnd.h"
#include "scripts/play/TimerScript.h"
#include "scripts/play/respwan.h"
#include "scripts/play/rotation.h"
#include "scripts/play/stop.h"
#include "scripts/play/texturesoffset.h"
#include "scripts/play/texturesoffset1.h"
#include "scripts/screens/CameraTransitions.h"
#include "scripts/screens/levelCutscene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace scenes {

using platform::Engine;
using platform::Object;
using platform::Quat;
using platform::Vec2;
using platform::Vec3;

namespace {

const Quat kIdentity{1, 0, 0, 0};

// Surfaces: the fairway grips and lets the ball roll; walls give some of the speed back.
constexpr platform::PhysicsMaterial kFairwayPhysics{0.6f, 0.0f, 0.0f};
// Sand grips and drags some six times harder than the ball's own roll; ice lets it slide and
// roll on with a quarter of it.
constexpr platform::PhysicsMaterial kSandPhysics{0.9f, 0.0f, 0.25f};
constexpr platform::PhysicsMaterial kIcePhysics{0.05f, 0.0f, 0.012f};
constexpr platform::PhysicsMaterial kWallPhysics{0.2f, 0.7f, 0.0f};
// A bumper meets the ball at (0.3 + 2.1) / 2 = 1.2: it comes off a fifth faster than it came.
constexpr platform::PhysicsMaterial kBumperPhysics{0.2f, 2.1f, 0.0f};
constexpr float kWallSkirt = 0.1f;  // walls reach below the floor so no gap opens at a seam

platform::Material material(const Look& look) {
  platform::Material m;
  m.color = look.color;
  m.pattern = look.pattern;
  m.texture = look.texture;
  m.texture_scale = look.texture_scale;
  return m;
}

// Position and rotation are set in world space, so coordinates from the level file can be used
// under a parent. The scale is local and is multiplied by the parent's, so children should hang
// from objects whose scale is 1.
Object& place(Engine& e, Object& parent, std::string name, const Vec3& position, const Quat& rotation = kIdentity,
              const Vec3& scale = Vec3(1)) {
  Object& o = e.create_object(std::move(name), &parent);
  o.transform().set_position(position);
  o.transform().set_rotation(rotation);
  o.transform().set_local_scale(scale);
  return o;
}

// Returns the renderer so that a caller can change the material further, for instance to make it
// unlit.
platform::MeshRenderer& draw(Object& o, std::shared_ptr<const platform::Mesh> mesh, const Look& look) {
  auto& r = o.add_component<platform::MeshRenderer>(std::move(mesh));
  r.material = material(look);
  return r;
}

Look plain(platform::Vec4 color) { return {color, "", "", {1, 1}}; }

// Scales the colour and leaves alpha alone; an f below 1 darkens.
platform::Vec4 shade(const platform::Vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

Quat yaw(float degrees) { return platform::quat_from_euler({0, degrees, 0}); }

// A solid box: drawn, and a wall to the ball.
Object& solid_box(Engine& e, Object& parent, std::string name, const Vec3& center, const Quat& rotation,
                  const Vec3& size, const Look& look, const platform::PhysicsMaterial& physics) {
  // The size goes into the object's scale, from which both the mesh and the collider take it.
  Object& o = place(e, parent, std::move(name), center, rotation, size);
  draw(o, platform::Mesh::box(), look);
  auto& c = o.add_component<platform::BoxCollider>();
  c.set_material(physics);
  return o;
}

// Here the size goes to the collider and the object's scale stays 1, so things placed under it,
// such as the glow under the hole, keep their own sizes.
Object& trigger_box(Engine& e, Object& parent, std::string name, const Vec3& center, const Vec3& size) {
  Object& o = place(e, parent, std::move(name), center);
  auto& c = o.add_component<platform::BoxCollider>();
  c.set_size(size);
  c.set_is_trigger(true);
  return o;
}

// A wall along the segment a -> b, standing on the side `outward` points to.
void wall(Engine& e, Object& parent, std::string name, const Vec3& a, const Vec3& b, const Vec3& outward, float height,
          float thickness, const Look& look) {
  const Vec3 along = b - a;
  const float length = glm::length(along);
  // A segment this short has no usable direction, and the division below would blow up, so it gets
  // no wall.
  if (length < 1e-4f) return;
  // The box's z axis runs along the edge, so on a ramp the wall tilts with the floor.
  const Quat rot = platform::quat_look_rotation(along / length, platform::vec_up());
  const Vec3 up = rot * platform::vec_up();
  // With height 0.3 and thickness 0.2 the centre moves 0.1 outward and (0.3 - 0.1) / 2 = 0.1 up.
  // The box is 0.4 high, so it reaches from 0.1 below the edge to 0.3 above it, and its inner face
  // stands on the edge.
  const Vec3 center = (a + b) * 0.5f + outward * (thickness * 0.5f) + up * ((height - kWallSkirt) * 0.5f);
  // The added thickness carries the wall half a thickness past each end, which helps walls meet at
  // a corner.
  solid_box(e, parent, std::move(name), center, rot, {thickness, height + kWallSkirt, length + thickness}, look,
            kWallPhysics);
}

// A thin band under an open edge, so a floor does not look like paper from the side.
void trim(Engine& e, Object& parent, const Vec3& a, const Vec3& b, const Look& look) {
  const Vec3 along = b - a;
  const float length = glm::length(along);
  if (length < 1e-4f) return;
  const Quat rot = platform::quat_look_rotation(along / length, platform::vec_up());
  // The band is 0.3 high with its centre 0.15 below the edge, so its top is level with the floor.
  // It has no collider.
  Object& o = place(e, parent, "trim", (a + b) * 0.5f - rot * Vec3(0, 0.15f, 0), rot, {0.04f, 0.3f, length});
  draw(o, platform::Mesh::box(), look);
}

// Every walkable surface of a course goes into one triangle mesh: a ball crossing from one
// collider to another hops at the seam, inside one mesh the seams are smoothed.
// Sand and ice are patches of that mesh, each triangle knowing its ground.
struct Fairway {
  std::vector<Vec3> points;
  std::vector<std::uint32_t> indices;
  std::vector<std::uint8_t> surfaces;  // per triangle: 0 turf, 1 sand, 2 ice
  void add(const std::vector<Vec3>& p, const std::vector<std::uint32_t>& tris, Surface surface,
           const Vec3& offset = Vec3(0), const Quat& rotation = kIdentity) {
    const auto base = static_cast<std::uint32_t>(points.size());
    for (const Vec3& v : p) points.push_back(offset + rotation * v);
    for (std::uint32_t i : tris) indices.push_back(base + i);
    surfaces.insert(surfaces.end(), tris.size() / 3, static_cast<std::uint8_t>(surface));
  }
};

void build_floor(Engine& e, Object& parent, Fairway& fairway, const Floor& f, std::size_t index) {
  Object& o = place(e, parent, fmt::format("floor{}", index), Vec3(0));
  const auto tris = *triangulate_xz(f.points);  // checked when the file was read
  draw(o, platform::Mesh::custom(f.points, tris), f.look);
  fairway.add(f.points, tris, f.surface);
  const bool anticlockwise = signed_area_xz(f.points) > 0;
  const Look edge = plain(shade(f.wall_look.color, 0.8f));
  for (std::size_t i = 0; i < f.points.size(); ++i) {
    const Vec3 a = f.points[i], b = f.points[(i + 1) % f.points.size()];
    const Vec3 d = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
    // Right of the direction of travel is outside for an anticlockwise ring (seen from above).
    const Vec3 outward = anticlockwise ? Vec3(d.z, 0, -d.x) : Vec3(-d.z, 0, d.x);
    if (f.walls[i])
      wall(e, o, fmt::format("wall{}", i), a, b, outward, f.wall_height, f.wall_thickness, f.wall_look);
    else
      trim(e, o, a, b, edge);
  }
}

float hump_height(const Hump& h, float t) {
  const float s = platform::stable_math::sin(platform::kPi * t);
  return h.height * s * s;
}

void build_hump(Engine& e, Object& parent, Fairway& fairway, const Hump& h, std::size_t index) {
  Object& o = place(e, parent, fmt::format("hump{}", index), h.center, yaw(h.yaw));
  // Local frame: x across the strip, z along it.
  std::vector<Vec3> points;
  std::vector<std::uint32_t> tris;
  const float half_w = h.size.x * 0.5f, half_l = h.size.y * 0.5f;
  for (int i = 0; i <= h.segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(h.segments);
    const float z = -half_l + t * h.size.y, y = hump_height(h, t);
    points.push_back({-half_w, y, z});
    points.push_back({half_w, y, z});
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(h.segments); ++i) {
    const std::uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    // Clockwise seen from above: left-near, left-far, right-near.
    tris.insert(tris.end(), {l0, l1, r0, r0, l1, r1});
  }
  draw(o, platform::Mesh::custom(points, tris), h.look);
  fairway.add(points, tris, h.surface, h.center, yaw(h.yaw));
  if (!h.walls) return;
  const Quat rot = yaw(h.yaw);
  for (int i = 0; i < h.segments; ++i)
    for (int side = -1; side <= 1; side += 2) {
      const Vec3 a = h.center + rot * points[static_cast<std::size_t>(2 * i + (side > 0))];
      const Vec3 b = h.center + rot * points[static_cast<std::size_t>(2 * i + 2 + (side > 0))];
      wall(e, parent, fmt::format("hump{}wall{}", index, i), a, b, rot * Vec3(static_cast<float>(side), 0, 0),
           h.wall_height, 0.2f, h.wall_look);
    }
}

void build_spinner(Engine& e, Object& parent, const Spinner& s, std::size_t index, bool game) {
  Object& o = place(e, parent, fmt::format("windmill{}", index), s.hub, platform::quat_from_euler({0, 0, s.angle}));
  auto& body = o.add_component<platform::Rigidbody>();
  // A kinematic body is moved by code and not by forces, so the ball cannot push the blades back.
  body.set_is_kinematic(true);
  body.set_use_gravity(false);
  // Without the game parts the windmill keeps its shape and colliders but has no script to turn
  // it.
  if (game) {
    auto& spin = o.add_component<game::rotation>();
    // Starts the script from the angle the object was placed at.
    spin.Zxot = s.angle;
    spin.ratationspeed = s.speed;
    spin.cockwise = s.clockwise;
  }
  Object& hub = e.create_object("hub", &o);
  hub.transform().set_local_scale(Vec3(s.blade_width * 2.2f));
  draw(hub, platform::Mesh::sphere(), plain(shade(s.look.color, 0.7f)));
  for (int i = 0; i < s.blades; ++i) {
    // Spreads the blades evenly: 4 of them stand at 0, 90, 180 and 270 degrees. With none the loop
    // does not run, so nothing is divided by zero.
    const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(s.blades);
    const Quat r = platform::quat_from_euler({0, 0, angle});
    Object& blade = e.create_object(fmt::format("blade{}", i), &o);
    blade.transform().set_local_rotation(r);
    // Moved out by half its length along its own direction, so the blade's inner end sits at the
    // hub. The position is local, so blades turn with the windmill.
    blade.transform().set_local_position(r * Vec3(0, s.blade_length * 0.5f, 0));
    blade.transform().set_local_scale({s.blade_width, s.blade_length, s.blade_depth});
    draw(blade, platform::Mesh::box(), s.look);
    blade.add_component<platform::BoxCollider>().set_material(kWallPhysics);
  }
}

// The cup, the pole and the flag as the player sees them.
void build_flag(Engine& e, Object& root, const Cup& cup) {
  const Vec3 p = cup.position;
  Object& look = place(e, root, "cup", p + Vec3(0, 0.004f, 0), kIdentity, {0.5f, 0.008f, 0.5f});
  draw(look, platform::Mesh::cylinder(), plain({0.05f, 0.05f, 0.05f, 1}));
  Object& pole = place(e, root, "flagpole", p + Vec3(0, 0.8f, 0), kIdentity, {0.04f, 1.6f, 0.04f});
  draw(pole, platform::Mesh::cylinder(), plain({0.95f, 0.95f, 0.95f, 1}));
  // Its face turned to the tee (the origin), so it reads as a flag and not an edge from there,
  // whichever way the course bends.
  const Vec3 to_tee(-p.x, 0, -p.z);
  const Quat facing = glm::length(to_tee) > 1e-3f ? platform::quat_look_rotation(to_tee) : kIdentity;
  Object& flag = place(e, root, "flag", p + Vec3(0, 1.42f, 0) + facing * Vec3(-0.26f, 0, 0), facing, {0.5f, 0.32f, 0.02f});
  draw(flag, platform::Mesh::box(), cup.flag_look);
}

void build_cup(Engine& e, Object& root, const Cup& cup, CourseParts parts) {
  const Vec3 p = cup.position;
  Object& hole = trigger_box(e, root, "Hole", p, {0.24f, 0.3f, 0.24f});
  if (parts == CourseParts::physics) return;
  if (parts == CourseParts::look) return build_flag(e, root, cup);
  auto& end = hole.add_component<game::LevelEnd>();

  Object& glow = place(e, hole, "gloweffect", p + Vec3(0, 0.01f, 0), kIdentity, {1.0f, 0.02f, 1.0f});
  draw(glow, platform::Mesh::cylinder(), plain({1.0f, 0.85f, 0.2f, 0.8f})).material.unlit = true;
  glow.set_active(false);
  end.gloweffect = &glow;

  Object& particles = place(e, hole, "endparticles", p, platform::quat_look_rotation(platform::vec_up(), {0, 0, 1}));
  auto& ps = particles.add_component<platform::ParticleSystem>();
  ps.emission.looping = false;
  ps.emission.duration = 1;
  ps.emission.burst_count = 60;
  ps.emission.rate_over_time = 0;
  ps.emission.start_speed = 4;
  ps.emission.start_lifetime = 1.5f;
  ps.emission.cone_angle = 35;
  ps.emission.gravity = 0.6f;
  ps.emission.start_color = {1.0f, 0.8f, 0.2f, 1};
  particles.set_active(false);
  end.endparticles = &particles;

  // The hole sequence: a short look at the cup, then the level is complete. The view rises a little
  // from where the player had it and turns to the cup; it stays there behind the complete screen,
  // so it keeps its distance rather than closing in until the ball fills the screen.
  Object& cutscene = place(e, hole, "endcutscene", p);
  auto& cam = cutscene.add_component<platform::VirtualCamera>();
  cam.priority = 30;
  auto& dolly = cutscene.add_component<CameraDolly>();
  dolly.from = dolly.to = p + Vec3(0, 4.2f, -5.2f);  // no main camera to start from
  dolly.rise_from_view = 1.0f;
  dolly.look_at = p;
  dolly.seconds = static_cast<float>(kEndCutsceneSeconds);
  auto& played = cutscene.add_component<PlayThenCall>();
  played.seconds = kEndCutsceneSeconds;
  played.on_played.add_binding("LevelEnd.endlevelcomplete()");
  cutscene.set_active(false);
  end.endcutscene = &cutscene;

  Object& near = trigger_box(e, root, "CloseMsg", p + Vec3(0, 0.3f, 0), {cup.near_miss * 2, 0.6f, cup.near_miss * 2});
  near.add_component<game::CloseMsg>();
  build_flag(e, root, cup);
}

Object& camera_at(Engine& e, Object& parent, std::string name, const CameraPose& pose, int priority) {
  // The position and the point looked at must differ, or there is no direction to turn to.
  Object& o = place(e, parent, std::move(name), pose.position,
                    platform::quat_look_rotation(pose.look_at - pose.position));
  o.add_component<platform::VirtualCamera>().priority = priority;
  return o;
}

// The touch ray aims on an invisible plane at the tee's height under the whole course, so a drag
// reads the same on every part of it, also where the finger passes beyond a fairway's edge. The
// ball and the rest of the course do not collide with it.
void build_aim_surface(Engine& e, Object& root, const Course& c) {
  // Starting from zero keeps the tee at the origin inside the bounds, whatever the floors cover.
  Vec2 lo{0, 0}, hi{0, 0};
  for (const Floor& f : c.floors)
    for (const Vec3& p : f.points) {
      lo = glm::min(lo, Vec2(p.x, p.z));
      hi = glm::max(hi, Vec2(p.x, p.z));
    }
  constexpr float kMargin = 20;
  // Floors over x -1..2 and z 0..10 give the centre (0.5, 5) and the size (43, 50), which is 20 to
  // spare on each side.
  const Vec2 center = (lo + hi) * 0.5f, size = hi - lo + Vec2(2 * kMargin);
  // The box is 0.02 thick and centred at -0.01, so its top lies at height 0.
  Object& aim = place(e, root, "aimsurface", {center.x, -0.01f, center.y});
  aim.set_layer(kAimLayer);
  aim.add_component<platform::BoxCollider>().set_size({size.x, 0.02f, size.y});
  // This is a setting of the engine's physics world and not of this course, so it stays when the
  // course is gone; setting it again for the next course changes nothing.
  platform::PhysicsWorld::of(e).set_layers_collide(platform::Layers::kDefault, kAimLayer, false);
}

void build_course(Engine& e, Object& root, const Course& c, CourseParts parts) {
  Fairway fairway;
  for (std::size_t i = 0; i < c.floors.size(); ++i) build_floor(e, root, fairway, c.floors[i], i);
  for (std::size_t i = 0; i < c.humps.size(); ++i) build_hump(e, root, fairway, c.humps[i], i);
  Object& surface = place(e, root, "fairway", Vec3(0));
  auto& collider = surface.add_component<platform::MeshCollider>();
  collider.set_mesh(std::move(fairway.points), std::move(fairway.indices));
  collider.set_material(kFairwayPhysics);
  static_assert(static_cast<int>(Surface::sand) == 1 && static_cast<int>(Surface::ice) == 2);
  if (std::any_of(fairway.surfaces.begin(), fairway.surfaces.end(), [](std::uint8_t k) { return k != 0; }))
    collider.set_surfaces({kSandPhysics, kIcePhysics}, std::move(fairway.surfaces));
  for (std::size_t i = 0; i < c.blocks.size(); ++i) {
    const Block& b = c.blocks[i];
    solid_box(e, root, fmt::format("block{}", i), b.center, yaw(b.yaw), b.size, b.look, kWallPhysics);
  }
  for (std::size_t i = 0; i < c.bumpers.size(); ++i) {
    // A mesh, as only a mesh's surfaces may bounce above 1.
    const Bumper& b = c.bumpers[i];
    Object& o = place(e, root, fmt::format("bumper{}", i), b.center + Vec3(0, b.height * 0.5f, 0), kIdentity,
                      {2 * b.radius, b.height, 2 * b.radius});
    const auto mesh = platform::Mesh::cylinder();
    draw(o, mesh, b.look);
    auto& collider = o.add_component<platform::MeshCollider>();
    collider.set_mesh(mesh->positions, mesh->indices);
    collider.set_surfaces({kBumperPhysics}, std::vector<std::uint8_t>(mesh->triangle_count(), 1));
  }
  for (std::size_t i = 0; i < c.spinners.size(); ++i) build_spinner(e, root, c.spinners[i], i, parts != CourseParts::physics);

  build_aim_surface(e, root, c);

  Object& tee = place(e, root, "tee", Vec3(0, 0.003f, 0), kIdentity, {0.36f, 0.006f, 0.36f});
  draw(tee, platform::Mesh::cylinder(), plain({0.95f, 0.95f, 0.95f, 1}));

  // The ball rests at a checkpoint's position, so it stands a ball's radius above the floor.
  for (std::size_t i = 0; i < c.checkpoints.size(); ++i) {
    const Volume& v = c.checkpoints[i];
    trigger_box(e, root, fmt::format("checkpoint{}", i), v.center + Vec3(0, kBallRadius + 0.005f, 0), v.size)
        .set_tag("position");
  }
  Object& oob = trigger_box(e, root, "outOfBounds", c.out_of_bounds.center, c.out_of_bounds.size);
  if (parts == CourseParts::all) oob.add_component<game::respwan>();
  for (const Destroyer& d : c.destroyers) {
    Object& o = trigger_box(e, root, "Destroyer", d.volume.center, d.volume.size);
    if (!d.look) continue;
    Object& top = place(e, o, "surface", d.volume.center + Vec3(0, d.volume.size.y * 0.5f, 0), kIdentity,
                        {d.volume.size.x, 1, d.volume.size.z});
    draw(top, platform::Mesh::plane(), *d.look);
  }
  build_cup(e, root, c.cup, parts);
  if (parts == CourseParts::physics) return;
  for (std::size_t i = 0; i < c.scrollers.size(); ++i) {
    const Scroller& s = c.scrollers[i];
    Object& o = place(e, root, fmt::format("scroller{}", i), s.center, yaw(s.yaw), {s.size.x, 1, s.size.y});
    draw(o, platform::Mesh::plane(), s.look);
    if (s.rightwards)
      o.add_component<game::texturesoffset1>().scrollSpeed = s.speed;
    else
      o.add_component<game::texturesoffset>().scrollSpeed = s.speed;
  }
  if (parts == CourseParts::look) return;

  if (c.timer) root.add_component<game::TimerScript>().TimeLeft = *c.timer;
  for (const Circle& k : c.circles) {
    Object& o = place(e, root, "circle", k.position + Vec3(0, 0.006f, 0), kIdentity,
                      {k.radius * 2, 0.004f, k.radius * 2});
    o.set_tag("circle");
    draw(o, platform::Mesh::cylinder(), plain({1, 1, 1, 0.45f})).material.unlit = true;
  }
  if (c.opening) {
    Object& holder = place(e, root, "stop", Vec3(0));
    auto& s = holder.add_component<game::stop>();
    Object& cutscene = camera_at(e, holder, "cutscene", c.opening->camera, 25);
    // Under the gameplay screen's canvas, so the loading cover hides it until the level starts.
    Object& canvas = game::ui::canvas(e, "opening", -1);
    canvas.set_parent(&cutscene);
    game::ui::image(e, canvas, "band", game::ui::Rect::at({0.5f, 0.8f}, {0, 0}, {960, 140}), {0, 0, 0, 0.5f});
    game::ui::text(e, canvas, "message", c.opening->message, game::ui::Rect::at({0.5f, 0.8f}, {0, 0}, {900, 120}), 34);
    game::ui::button(e, canvas, "ok", "OK", game::ui::Rect::at({0.5f, 0.15f}, {0, 0}, {220, 80}), {"UIManager.ok"});
    s.cutscene = &cutscene;
  }
  if (c.hand_over) {
    Object& o = place(e, root, "CameraTransitions", Vec3(0));
    auto& t = o.add_component<game::CameraTransitions>();
    Object& first = camera_at(e, o, "vcam1", c.hand_over->first, 20);
    Object& second = camera_at(e, o, "vcam2", c.hand_over->second, 20);
    first.set_active(false);
    second.set_active(false);
    t.virtualCameras = {first.get_component<platform::VirtualCamera>(), second.get_component<platform::VirtualCamera>()};
    t.disableTime = c.hand_over->disableTime;
  }
  if (c.cutscene || c.intro_camera) {
    Object& o = place(e, root, "levelCutscene", Vec3(0));
    auto& lc = o.add_component<game::levelCutscene>();
    if (c.cutscene) {
      Object& cam = camera_at(e, o, "cutscene", *c.cutscene, 20);
      // A slow push in towards what the cutscene looks at.
      auto& dolly = cam.add_component<CameraDolly>();
      dolly.from = c.cutscene->position;
      dolly.to = glm::mix(c.cutscene->position, c.cutscene->look_at, 0.35f);
      dolly.look_at = c.cutscene->look_at;
      dolly.seconds = 3.5f;
      cam.set_active(false);
      lc.cutscene = &cam;
    }
    if (c.intro_camera) {
      Object& cam = camera_at(e, o, "lvl4cam", *c.intro_camera, 20);
      cam.set_active(false);
      lc.lvl4cam = &cam;
    }
  }
}

void build_scenery(Engine& e, Object& root, const Scenery& s) {
  // The box is 1 thick and centred half a unit down, so its top is at ground_y: for -2 the centre
  // is at -2.5.
  Object& ground = place(e, root, "ground", {s.ground_center.x, s.ground_y - 0.5f, s.ground_center.y}, kIdentity,
                         {s.ground_size.x, 1, s.ground_size.y});
  draw(ground, platform::Mesh::box(), s.ground_look);
  // The ground is solid, while the trees and decor below are drawn without colliders.
  ground.add_component<platform::BoxCollider>().set_material(kFairwayPhysics);
  for (std::size_t i = 0; i < s.trees.size(); ++i) {
    const Tree& t = s.trees[i];
    Object& tree = place(e, root, fmt::format("tree{}", i), t.position);
    // For a height of 3 the trunk runs from the base to 1.8. The crown, 1.5 across and centred at
    // 2.16, begins at 1.41, so the two overlap.
    Object& trunk = place(e, tree, "trunk", t.position + Vec3(0, t.height * 0.3f, 0), kIdentity,
                          {t.height * 0.08f, t.height * 0.6f, t.height * 0.08f});
    draw(trunk, platform::Mesh::cylinder(), plain({0.42f, 0.27f, 0.13f, 1}));
    Object& crown = place(e, tree, "crown", t.position + Vec3(0, t.height * 0.72f, 0), kIdentity,
                          Vec3(t.height * 0.5f));
    // The remainder gives three shades of green in turn: 0.42, 0.46 and 0.50.
    draw(crown, platform::Mesh::sphere(), plain({0.13f, 0.42f + 0.04f * static_cast<float>(i % 3), 0.16f, 1}));
  }
  for (std::size_t i = 0; i < s.blocks.size(); ++i) {
    const Block& b = s.blocks[i];
    Object& o = place(e, root, fmt::format("decor{}", i), b.center, yaw(b.yaw), b.size);
    draw(o, platform::Mesh::box(), b.look);
  }
}

}  // namespace

platform::Template course_template(const LevelFile& level, CourseParts parts) {
  auto course = std::make_shared<const Course>(level.course);
  const std::string name = level.path.stem().string();
  return {name, [course, name, parts](Engine& e) -> Object& {
            Object& root = e.create_object(name);
            build_course(e, root, *course, parts);
            return root;
          }};
}

platform::Template scenery_template(const LevelFile& level) {
  // Held the same way as the course, so the two templates of a level do not depend on each other.
  auto scenery = std::make_shared<const Scenery>(level.scenery);
  const std::string name = level.path.stem().string() + " scenery";
  return {name, [scenery, name](Engine& e) -> Object& {
            Object& root = e.create_object(name);
            build_scenery(e, root, *scenery);
            return root;
          }};
}

std::vector<game::LevelData> load_levels(const std::filesystem::path& assets) {
  std::vector<game::LevelData> out;
  // Levels keep the order in which read_level_files returns them, each with its shots, its reward
  // and its two templates.
  for (const LevelFile& level : read_level_files(assets))
    out.push_back({level.shotCount, level.levelreward, course_template(level), scenery_template(level)});
  return out;
}

}  // namespace scenes
