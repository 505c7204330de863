#pragma once
// The gameplay scene with small stand-in courses, played through the player's session of
// tests/support: the scenario session's own clicks, shots and waits.
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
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
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace gameplay_test {

using platform::Engine;
using platform::Object;
using platform::Vec3;
using test_support::done;
using test_support::Step;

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

inline std::shared_ptr<game::GameplayContent> course_content(CourseExtras extras = {}, int levels = 20) {
  auto c = std::make_shared<game::GameplayContent>();
  for (int i = 0; i < levels; ++i) c->levelDatas.push_back({shots_of(i), reward_of(i), course(i, extras), {}});
  c->Players = {ball()};
  c->ballSpawnPos = kSpawn;
  return c;
}

// A player's session (tests/support) on the stand-in content, with the few hands and looks that
// only these tests need on top of the session's own taps, shots and waits.
class Session : public test_support::GameSession {
 public:
  explicit Session(std::shared_ptr<const game::GameplayContent> c = course_content())
      : GameSession(with_content(std::move(c))) {
    platform::log::set_console_enabled(false);
  }

  platform::HeadlessRuntime& rt = runtime();
  Engine& e = engine();
  platform::Input& input() { return platform::Input::of(e); }

  // Loads the gameplay scene as a reload would, with this play state, and runs its first frame.
  void open(game::GameStatus status = game::GameStatus::None, int level = 0) {
    // The play state outlives scenes; a run that starts in this scene makes it here.
    if (!game::GameManager::singleton) e.create_object("GameManager").add_component<game::GameManager>();
    gm().gameStatus = status;
    gm().currentLevelIndex = level;
    check(load_scene(game::kGameplaySceneIndex));
  }
  // Opens the level list and starts a level from it; a level the player has not reached yet is
  // unlocked first, as its button is locked until then.
  void start_from_list(int level) {
    if (store().get_int("Levels_golf", 0) <= level) set_pref_int("Levels_golf", level + 1);
    open();
    check(click("UIManager.levels(" + std::to_string(level) + ")"));
  }
  // Plays a level spawned by a reload (status Playing), as retry does.
  void play(int level) { open(game::GameStatus::Playing, level); }

  // The live collaborators; each throws when absent, so a test stops there (ball() here hides the
  // session's, which reads null instead).
  game::GameManager& gm() { return *game::GameManager::singleton; }
  game::UIManager& ui() { return *game::UIManager::instance; }
  game::LevelManager& lm() { return *game::LevelManager::instance; }
  game::BallControl& ball() { return *game::BallControl::instance; }

  using GameSession::shown;
  using GameSession::text;
  bool shown(const platform::Ref<Object>& o) const { return o && o->active_in_hierarchy(); }
  template <class C>
  bool shown(const platform::Ref<C>& c) const {
    return c && c->object().active_in_hierarchy();
  }
  std::string text(const platform::Ref<platform::Text>& t) const { return t->text; }

  // Runs frames until the scaled clock reads at least `time`.
  void run_to(double time) {
    while (e.time().time() < time - 1e-9) rt.step();
  }
  // Until the freshly spawned ball has settled and its body sleeps.
  Step wait_settled(double timeout = 5) {
    return wait_until(
        [&] {
          auto* b = game::BallControl::instance.get();
          return b && b->rgBody && b->rgBody->is_sleeping();
        },
        timeout, "the ball settling on the tee");
  }

  platform::Camera& camera() { return *platform::Camera::main(e); }
  platform::Vec2 screen_of(const Vec3& world) {
    const Vec3 s = camera().world_to_screen_point(world);
    return {s.x, s.y};
  }
  // The pointer down on the ball's centre; the frame runs.
  void press_on_ball() { press_at(screen_of(ball().transform().position())); }
  void press_at(platform::Vec2 p) { check(press(p)); }
  // The held pointer over a world point; the frame runs.
  void drag_to(const Vec3& world) { check(drag(screen_of(world))); }

 private:
  static test_support::SessionOptions with_content(std::shared_ptr<const game::GameplayContent> c) {
    test_support::SessionOptions o;
    o.build_list = [c = std::move(c)](Engine& e) { game::install_build_list(e, c); };
    return o;
  }
  // For the helpers that return nothing: a step that could not be carried out fails the test.
  static void check(const Step& step) {
    if (!step) ADD_FAILURE() << step.error;
  }
};

}  // namespace gameplay_test
