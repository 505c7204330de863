#pragma once
// The gameplay scene on a headless runtime with small stand-in courses, driven as a player would:
// pointer input through platform::Input, buttons pressed by their binding text.
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/device/log.h"
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/virtual_camera.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_settings.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"
#include "scenes/build_list.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/CameraFollow.h"
#include "scripts/play/CameraRotation.h"
#include "scripts/play/GameManager.h"
#include "scripts/play/LevelEnd.h"
#include "scripts/play/LevelManager.h"
#include "scripts/play/respwan.h"
#include "scripts/progress/BallSelection.h"
#include "scripts/screens/NewTutorial.h"
#include "scripts/screens/UIManager.h"
#include "scripts/screens/levelCutscene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace gameplay_test {

using platform::Engine;
using platform::Object;
using platform::Vec3;

inline constexpr int kAimLayer = 8;
inline constexpr int kBallLayer = 9;
inline constexpr float kBallRadius = 0.2f;
inline constexpr float kMaxForce = 15;
inline constexpr float kForceModifier = 5;  // full power at 3 units of drag
inline const Vec3 kSpawn{0, kBallRadius + 0.005f, 0};
inline const Vec3 kHole{0, 0, 2.0f};  // a full-power shot straight ahead drops in

inline Object& box(Engine& e, Object* parent, std::string name, Vec3 center, Vec3 size, bool trigger, int layer = 0) {
  Object& o = e.create_object(std::move(name), parent);
  o.transform().set_position(center);
  o.set_layer(layer);
  auto& c = o.add_component<platform::BoxCollider>();
  c.set_size(size);
  c.set_is_trigger(trigger);
  return o;
}

inline Object& hidden_child(Engine& e, Object& parent, std::string name) {
  Object& o = e.create_object(std::move(name), &parent);
  o.set_active(false);
  return o;
}

// What a stand-in course carries besides its ground, cup and out-of-bounds volume.
struct CourseExtras {
  std::function<void(Engine&, Object& course, int index)> add;
  float fairway_from = -12;  // z of the fairway's ends
  float fairway_to = 28;
};

// A flat fairway on the aim layer, the cup "Hole" with LevelEnd at kHole, an out-of-bounds
// volume below, and the level cutscene for indexes 2 to 7 (intro camera on 3), with a "circle".
inline platform::Template course(int index, CourseExtras extras = {}) {
  return {"course " + std::to_string(index), [index, extras](Engine& e) -> Object& {
            Object& root = e.create_object("course " + std::to_string(index));
            const float length = extras.fairway_to - extras.fairway_from;
            box(e, &root, "fairway", {0, -0.1f, extras.fairway_from + length / 2}, {12, 0.2f, length}, false,
                kAimLayer);
            Object& hole = box(e, &root, "Hole", kHole, {0.3f, 0.2f, 0.3f}, true);
            auto& end = hole.add_component<game::LevelEnd>();
            end.gloweffect = &hidden_child(e, hole, "gloweffect");
            end.endparticles = &hidden_child(e, hole, "endparticles");
            end.endcutscene = &hidden_child(e, hole, "endcutscene");
            box(e, &root, "out of bounds", {0, -4, 8}, {200, 1, 200}, true).add_component<game::respwan>();
            if (index >= 2 && index <= 7) {
              Object& holder = e.create_object("levelCutscene", &root);
              auto& cut = holder.add_component<game::levelCutscene>();
              cut.cutscene = &hidden_child(e, holder, "cutscene");
              if (index == 3) {
                Object& cam = hidden_child(e, holder, "lvl4cam");
                cam.add_component<platform::VirtualCamera>();
                cut.lvl4cam = &cam;
              }
              e.create_object("circle", &root).set_tag("circle");
            }
            if (extras.add) extras.add(e, root, index);
            return root;
          }};
}

inline platform::Template ball(float max_force = kMaxForce) {
  return {"stand-in ball", [max_force](Engine& e) -> Object& {
            Object& b = e.create_object("ball");
            b.set_tag("Player");
            b.set_layer(kBallLayer);
            auto& body = b.add_component<platform::Rigidbody>();
            body.set_mass(10);
            body.set_drag(0.6f);
            body.set_angular_drag(2);
            auto& sphere = b.add_component<platform::SphereCollider>();
            sphere.set_radius(kBallRadius);
            sphere.set_material({0.6f, 0, 0.005f});
            auto& control = b.add_component<game::BallControl>();
            control.MaxForce = max_force;
            control.forceModifier = kForceModifier;
            control.rayLayer = platform::Layers::bit(kAimLayer);
            auto line = [&](const char* name) {
              auto& l = e.create_object(name, &b).add_component<platform::LineRenderer>();
              l.use_world_space = false;
              l.set_enabled(false);
              return platform::Ref<platform::LineRenderer>(&l);
            };
            control.lineRenderer = line("lineRenderer");
            control.lineRenderer1 = line("lineRenderer1");
            control.forwardRenderer = line("forwardRenderer");
            control.areaAffector = &e.create_object("areaAffector", &b);
            control.trail = &hidden_child(e, b, "trail");
            control.canvas = &e.create_object("canvas", &b);
            return b;
          }};
}

inline int shots_of(int level) { return 3 + level % 3; }
inline int reward_of(int level) { return 100 + 10 * level; }

inline std::shared_ptr<game::GameplayContent> content(CourseExtras extras = {}, int levels = 20) {
  auto c = std::make_shared<game::GameplayContent>();
  for (int i = 0; i < levels; ++i) c->levelDatas.push_back({shots_of(i), reward_of(i), course(i, extras), {}});
  c->Players = {ball()};
  c->ballSpawnPos = kSpawn;
  return c;
}

// A fresh run: new engine, store, analytics and remote settings.
class Session {
 public:
  explicit Session(std::shared_ptr<const game::GameplayContent> c = content()) {
    game::BallSelection::currentCar = 0;
    platform::log::set_console_enabled(false);
    platform::log::clear_captured();
    platform::install_render(e);
    platform::Input::of(e);
    platform::PhysicsWorld::of(e);
    platform::AudioSystem::of(e);
    game::install_build_list(e, std::move(c));
  }

  platform::HeadlessRuntime rt;
  Engine& e = rt.engine();
  platform::Store& store() { return platform::Store::of(e); }
  platform::Input& input() { return platform::Input::of(e); }

  // Loads the gameplay scene as a reload would, with this play state, and runs its first frame.
  void open(game::GameStatus status = game::GameStatus::None, int level = 0) {
    // The play state outlives scenes; a run that starts in this scene makes it here.
    if (!game::GameManager::singleton) e.create_object("GameManager").add_component<game::GameManager>();
    gm().gameStatus = status;
    gm().currentLevelIndex = level;
    e.load_scene_now(game::kGameplaySceneIndex);
    rt.step();
  }
  // Opens the level list and starts a level from it, without the loading cover.
  void start_from_list(int level) {
    open();
    ASSERT_TRUE(click("UIManager.levels(" + std::to_string(level) + ")")) << "level button " << level;
    rt.step();
  }
  // Plays a level spawned by a reload (status Playing), as retry does.
  void play(int level) { open(game::GameStatus::Playing, level); }

  game::GameManager& gm() { return *game::GameManager::singleton; }
  game::UIManager& ui() { return *game::UIManager::instance; }
  game::LevelManager& lm() { return *game::LevelManager::instance; }
  game::BallControl& ball() { return *game::BallControl::instance; }
  game::GameStatus status() { return gm().gameStatus; }

  ::testing::AssertionResult click(const std::string& binding) {
    std::string why;
    if (platform::press_button_by_binding(e, binding, &why)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
  }
  bool shown(const platform::Ref<Object>& o) const { return o && o->active_in_hierarchy(); }
  template <class C>
  bool shown(const platform::Ref<C>& c) const {
    return c && c->object().active_in_hierarchy();
  }
  std::string text(const platform::Ref<platform::Text>& t) const { return t->text; }

  void wait(double seconds) { rt.run_for(seconds); }
  // Runs frames until the scaled clock reads at least `time`.
  void run_to(double time) {
    while (e.time().time() < time - 1e-9) rt.step();
  }
  // Until the ball rests again after a shot.
  bool wait_rest(double timeout = 20) {
    return rt.run_until([&] { return !game::BallControl::instance || game::BallControl::instance->ballIsStatic; },
                        timeout);
  }
  // Until the freshly spawned ball has settled and sleeps.
  bool settle(double timeout = 5) {
    return rt.run_until(
        [&] {
          auto* b = game::BallControl::instance.get();
          return b && b->rgBody && b->rgBody->is_sleeping();
        },
        timeout);
  }

  platform::Camera& camera() { return *platform::Camera::main(e); }
  platform::Vec2 screen_of(const Vec3& world) {
    const Vec3 s = camera().world_to_screen_point(world);
    return {s.x, s.y};
  }
  // The point of the aim surface that the ray through a screen point meets, as the ball sees it.
  std::optional<Vec3> aim_point(platform::Vec2 screen) {
    const auto hit = platform::PhysicsWorld::of(e).raycast(camera().screen_point_to_ray(screen),
                                                          std::numeric_limits<float>::infinity(),
                                                          platform::Layers::bit(kAimLayer));
    if (!hit) return std::nullopt;
    return hit->point;
  }
  // Presses on the ball's centre; the frame runs.
  void press_on_ball() {
    const platform::Vec2 p = screen_of(ball().transform().position());
    input().press(p.x, p.y);
    rt.step();
  }
  void press_at(platform::Vec2 p) {
    input().press(p.x, p.y);
    rt.step();
  }
  // Moves the held pointer over a world point; the frame runs.
  void drag_to(const Vec3& world) {
    const platform::Vec2 p = screen_of(world);
    input().move(p.x, p.y);
    rt.step();
  }
  void release() {
    input().release();
    rt.step();
  }

  // Press on the ball, drag back so the shot heads `heading` degrees (0 = +z, clockwise seen from
  // above) with `power` of MaxForce, release.
  void shoot(float heading, float power) {
    const platform::Vec2 press = screen_of(ball().transform().position());
    const Vec3 start = aim_point(press).value_or(Vec3(0));
    const float h = heading * platform::kDeg2Rad;
    const float drag = power * ball().MaxForce / ball().forceModifier;
    const Vec3 end = start - drag * Vec3(std::sin(h), 0, std::cos(h));
    const platform::Vec2 to = screen_of(end);
    input().press(press.x, press.y);
    rt.step();
    input().move(to.x, to.y);
    rt.step();
    input().release();
    rt.step();
    // The strike waits for the next physics step.
    rt.run_until([&] { return !ball().canShoot; }, 1);
  }
};

}  // namespace gameplay_test
