// Physics step of a 40-collider course with one rolling ball: through our PhysicsWorld (transform
// sync, trigger collection and dispatch included) and, in the same run, a bare Bullet world
// stepping the same shapes with the same settings.
#include "bench/bench.h"
#include "platform/engine/headless.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace bench {

namespace {

using platform::Quat;
using platform::Vec3;

// Each step timed here covers 0.02 s of game time.
constexpr float kDt = 0.02f;
constexpr float kBallRadius = 0.1f;
constexpr float kBallMass = 0.05f;
constexpr int kResetEvery = 100;  // steps; the ball is sent down the lane again so it always rolls
const Vec3 kBallStart{0, kBallRadius, 0.5f};
const Vec3 kBallVelocity{0.3f, 0, 6};
constexpr float kSpinDegreesPerStep = 2;

// One box of the course, listed once so both worlds are built from the same numbers. Sizes are
// full edge lengths, angles are degrees.
struct Piece {
  Vec3 position;
  Vec3 size;
  Vec3 euler{0};
  bool trigger = false;
};

// A lane 2 wide and 20 long: ten floor segments with walls on both sides, ramps, bumpers, a hole
// trigger and an out-of-bounds trigger; the spinning prop is added separately (40 in all).
std::vector<Piece> course() {
  // Segment i runs from z = 2i to 2i + 2, so the ten join without gaps. Floor tops lie at y = 0,
  // and the walls' inner faces stand at x = -1 and 1, flush with the floor's edges.
  std::vector<Piece> p;
  for (int i = 0; i < 10; ++i) {
    const float z = 1.0f + 2.0f * static_cast<float>(i);
    p.push_back({{0, -0.1f, z}, {2, 0.2f, 2}});
    p.push_back({{-1.05f, 0.25f, z}, {0.1f, 0.5f, 2}});
    p.push_back({{1.05f, 0.25f, z}, {0.1f, 0.5f, 2}});
  }
  for (int i = 0; i < 4; ++i) p.push_back({{0.5f - 0.35f * i, 0.0f, 4.0f + 3.5f * i}, {0.6f, 0.1f, 1.0f}, {-6, 0, 0}});
  p.push_back({{-0.6f, 0.15f, 9.0f}, {0.3f, 0.3f, 0.3f}});
  p.push_back({{0.6f, 0.15f, 11.0f}, {0.3f, 0.3f, 0.3f}});
  p.push_back({{0.0f, 0.15f, 15.0f}, {0.3f, 0.3f, 0.3f}});
  // The hole trigger sits on the floor; the wide one after it spans y = -2.5 to -1.5, below the
  // lane. The list ends at 30 + 4 + 3 + 2 = 39 pieces.
  p.push_back({{0, 0.05f, 19.0f}, {0.3f, 0.1f, 0.3f}, {}, true});
  p.push_back({{0, -2.0f, 10.0f}, {30, 1, 40}, {}, true});
  return p;
}

const Vec3 kSpinnerAt{0, 0.15f, 7.0f};
const Vec3 kSpinnerSize{1.6f, 0.3f, 0.15f};

const platform::PhysicsMaterial kBallMaterial{0.6f, 0.5f, 0.01f};
const platform::PhysicsMaterial kCourseMaterial{};

// Taken from the step count and not from a running sum, so rounding does not build up and equal
// counts give equal angles in both worlds. A full turn takes 180 steps.
Quat spinner_rotation(int step) { return platform::quat_from_euler({0, kSpinDegreesPerStep * step, 0}); }

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

// ---------------------------------------------------------------- ours

struct Ours {
  platform::HeadlessRuntime rt{kDt};
  platform::Engine& e = rt.engine();
  platform::PhysicsWorld& world = platform::PhysicsWorld::of(e);
  platform::Object* spinner = nullptr;
  platform::Rigidbody* ball = nullptr;
  int steps = 0;

  Ours() {
    auto& root = e.create_object("course");
    for (const Piece& p : course()) {
      auto& o = e.create_object("piece", &root);
      o.transform().set_position(p.position);
      o.transform().set_euler_angles(p.euler);
      auto& c = o.add_component<platform::BoxCollider>();
      c.set_size(p.size);
      c.set_is_trigger(p.trigger);
      c.set_material(kCourseMaterial);
    }
    spinner = &e.create_object("spinner", &root);
    spinner->transform().set_position(kSpinnerAt);
    spinner->add_component<platform::BoxCollider>().set_size(kSpinnerSize);
    spinner->add_component<platform::Rigidbody>().set_is_kinematic(true);
    auto& b = e.create_object("ball");
    b.transform().set_position(kBallStart);
    auto& s = b.add_component<platform::SphereCollider>();
    s.set_radius(kBallRadius);
    s.set_material(kBallMaterial);
    ball = &b.add_component<platform::Rigidbody>();
    ball->set_mass(kBallMass);
    ball->set_drag(0.2f);
    ball->set_angular_drag(0.5f);
    world.fixed_step(kDt);  // builds the Bullet objects
  }

  // What the game does around a step: the prop turns, the ball is sent off again now and then.
  void before_step() {
    // Step 0 counts too, so the first call launches the ball. Spin is cleared so that none carries
    // over from the run before.
    if (steps % kResetEvery == 0) {
      ball->transform().set_position(kBallStart);
      ball->set_angular_velocity(Vec3(0));
      ball->set_velocity(kBallVelocity);
    }
    spinner->transform().set_rotation(spinner_rotation(steps));
    ++steps;
  }
};

// ---------------------------------------------------------------- bare Bullet

struct Bare {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btRigidBody* spinner = nullptr;
  btRigidBody* ball = nullptr;
  int steps = 0;

  static std::unique_ptr<btBoxShape> box(const Vec3& size) {
    // btBoxShape takes half extents. The margin is half the smallest one, within limits: a wall
    // 0.1 thick gives 0.05 * 0.5 = 0.025, a floor 0.2 thick gives 0.05, cut to 0.04.
    const Vec3 half = size * 0.5f;
    auto s = std::make_unique<btBoxShape>(bt(half));
    s->setMargin(std::clamp(std::min({half.x, half.y, half.z}) * 0.5f, 0.001f, 0.04f));
    return s;
  }

  static void material(btCollisionObject& o, const platform::PhysicsMaterial& m) {
    o.setFriction(m.friction);
    o.setRestitution(m.bounciness);
    o.setRollingFriction(m.rolling_friction);
    o.setSpinningFriction(m.rolling_friction);
  }

  Bare() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Only active objects then get their bounds refreshed in a step; addRigidBody() puts static
    // bodies to sleep, so the fixed pieces are left out.
    world.setForceUpdateAllAabbs(false);
    for (const Piece& p : course()) {
      shapes.push_back(box(p.size));
      const btTransform t(bt(platform::quat_from_euler(p.euler)), bt(p.position));
      if (p.trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(t);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(DISABLE_DEACTIVATION);
        // The same groups addRigidBody() picks for immovable bodies, so a trigger pairs with the
        // ball but not with the floor, walls or spinner.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
      } else {
        auto b = std::make_unique<btRigidBody>(0, nullptr, shapes.back().get());
        // Placed before it is added, since the bounds are taken on adding and not refreshed later
        // for a sleeping static body.
        b->setWorldTransform(t);
        material(*b, kCourseMaterial);
        world.addRigidBody(b.get());
        objects.push_back(std::move(b));
      }
    }
    shapes.push_back(box(kSpinnerSize));
    auto sp = std::make_unique<btRigidBody>(0, nullptr, shapes.back().get());
    sp->setCollisionFlags(sp->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    sp->forceActivationState(DISABLE_DEACTIVATION);
    sp->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(kSpinnerAt)));
    // Bullet derives a kinematic body's velocity from the change between this transform and the
    // current one. Left at the origin, it would show a jump of 7 units in 0.02 s.
    sp->setInterpolationWorldTransform(sp->getWorldTransform());
    material(*sp, kCourseMaterial);
    world.addRigidBody(sp.get());
    spinner = sp.get();
    objects.push_back(std::move(sp));

    shapes.push_back(std::make_unique<btSphereShape>(kBallRadius));
    // Without inertia the ball could not be set rolling; a solid sphere gives 0.4 * 0.05 * 0.1 *
    // 0.1 = 0.0002 on each axis.
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(kBallMass, inertia);
    auto b = std::make_unique<btRigidBody>(kBallMass, nullptr, shapes.back().get(), inertia);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(kBallStart)));
    b->setInterpolationWorldTransform(b->getWorldTransform());
    // Bullet scales velocity by (1 - damping)^dt, so this form turns the drags of 0.2 and 0.5 set
    // in Ours into exp(-drag * dt): about 0.996 of the linear speed is kept each step.
    b->setDamping(1 - std::exp(-0.2f), 1 - std::exp(-0.5f));
    b->setSleepingThresholds(0.05f, 0.5f);
    // A launch at 6 covers 0.12 a step, more than the 0.05 threshold, so the fast ball is swept
    // along its path and not just tested at its end.
    b->setCcdMotionThreshold(kBallRadius * 0.5f);
    b->setCcdSweptSphereRadius(kBallRadius * 0.8f);
    material(*b, kBallMaterial);
    world.addRigidBody(b.get());
    ball = b.get();
    objects.push_back(std::move(b));
    // Zero substeps makes Bullet take one step of exactly kDt instead of slicing time into its
    // default 1/60 s. This first step falls outside the clock.
    world.stepSimulation(kDt, 0);
  }

  ~Bare() {
    // The world's destructor touches the objects still in it, and the vector frees them before the
    // world goes, so they are taken out here.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  void before_step() {
    if (steps % kResetEvery == 0) {
      const btTransform t(btQuaternion::getIdentity(), bt(kBallStart));
      ball->setWorldTransform(t);
      ball->setInterpolationWorldTransform(t);
      world.updateSingleAabb(ball);
      ball->setAngularVelocity(btVector3(0, 0, 0));
      ball->setLinearVelocity(bt(kBallVelocity));
      // The ball may have slowed down and fallen asleep; a sleeping body would not move with its
      // new velocity.
      ball->activate(true);
    }
    // The interpolation transform is left alone, so Bullet sees the 2 degree turn as angular
    // velocity and the prop strikes the ball with it.
    spinner->setWorldTransform(btTransform(bt(spinner_rotation(steps)), bt(kSpinnerAt)));
    ++steps;
  }
};

// Microseconds a step over a block of steps; the game-side work before each step is outside the
// clock, so only the step itself is timed.
template <class Before, class Step>
double us_per_step(int n, Before&& before, Step&& step) {
  double total = 0;
  for (int i = 0; i < n; ++i) {
    before();
    const auto t0 = std::chrono::steady_clock::now();
    step();
    total += seconds_since(t0);
  }
  // The mean per step, so n must be above 0: 0.01 s over 400 steps gives 25 us.
  return total * 1e6 / n;
}

}  // namespace

void run_physics(Report& report, const std::filesystem::path&) {
  Ours ours;
  Bare bare;
  constexpr int kRounds = 15;
  // A multiple of kResetEvery, so each block opens with a launch and holds four of them.
  constexpr int kBlock = 400;
  std::vector<double> ours_us, bare_us, frame_us;
  // Blocks of both alternate, so drifts of the machine fall on both alike.
  for (int round = 0; round < kRounds; ++round) {
    ours_us.push_back(us_per_step(kBlock, [&] { ours.before_step(); }, [&] { ours.world.fixed_step(kDt); }));
    bare_us.push_back(us_per_step(kBlock, [&] { bare.before_step(); }, [&] { bare.world.stepSimulation(kDt, 0); }));
    // A whole engine frame holding one fixed step (the frame loop's own work included).
    frame_us.push_back(us_per_step(kBlock, [&] { ours.before_step(); }, [&] { ours.rt.step(); }));
  }
  // The median of the 15 block means, so a few disturbed blocks hardly shift the result.
  const double step = percentiles(ours_us).p50;
  const double bare_step = percentiles(bare_us).p50;
  const double frame = percentiles(frame_us).p50;
  report.add("physics.step_us", step, "us");
  report.add("physics.bare_step_us", bare_step, "us");
  report.add("physics.step_vs_bare_step", step / bare_step, "ratio");
  report.add("physics.frame_us", frame, "us");
  report.add("physics.frame_vs_bare_step", frame / bare_step, "ratio");
}

}  // namespace bench
