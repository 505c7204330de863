/*
 * Keeps the lists of enabled colliders and bodies and mirrors them into a Bullet world. Changes
 * that need new shapes or bodies are only marked; flush works out which body each collider belongs
 * to and rebuilds what is marked, and sync_in runs it before a step or a raycast. In the step
 * Bullet asks PairFilter which pairs matter, then sync_out writes active bodies back to their
 * transforms and the trigger tracker reports new overlaps. The Bullet objects live in each
 * component's state_, so they must leave the world before that state is freed.
 */
#include "platform/physics/physics_world.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/physics/body_builder.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_callbacks.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_tracker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

using namespace detail;

namespace {

constexpr float kDefaultSleepDelay = 0.2f;
// Once a caller has chosen a delay, creating another world leaves it alone instead of going back
// to 0.2.
bool g_sleep_delay_set = false;

}  // namespace

struct PhysicsWorld::Impl {
  // Decides which broadphase pairs the narrowphase looks at; everything else is left out.
  struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->pair_wanted(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                               *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    const Impl* impl = nullptr;
    LayerMask mask = 0;
    bool triggers = false;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl->ray_wanted(*static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      // For a child of a compound shape Bullet puts the child's index in m_triangleIndex. Bullet
      // reports a hit only if it is nearer than the last, so the index left at the end belongs to
      // the closest hit.
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }
  };

  // What the pair filter needs to know of one side.
  struct Side {
    bool dynamic = false;
    bool moving = false;  // attached to a body, kinematic or not
    bool trigger = false;
    bool empty = false;
    int layer = 0;
    const void* owner = nullptr;  // the body it belongs to
  };

  explicit Impl(Engine& e) : engine(e) {
    install_global_callbacks();
    if (!g_sleep_delay_set) gDeactivationTime = kDefaultSleepDelay;
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders only move when their transform does; their boxes are refreshed then.
    world.setForceUpdateAllAabbs(false);
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    layer_matrix.fill(Layers::kAll);
  }

  // Runs before any member is destroyed, so the Bullet world still exists while the objects are
  // taken out of it. The components own the state and may outlive this world.
  ~Impl() {
    for (Collider* c : colliders) forget(*c);
    for (Rigidbody* b : bodies) forget(*b);
  }

  // A course has one or two moving bodies; Bullet's default pools (4096 each, ~4 MB written at
  // start) would sit idle. Past the pool it allocates as needed.
  static btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  Engine& engine;
  // Declaration order matters from here on: the world holds pointers to the dispatcher,
  // broadphase, solver and configuration, and members are destroyed in reverse, so it goes before
  // them.
  btDefaultCollisionConfiguration config{pool_sizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  BodyBuilder builder{world};
  TriggerTracker triggers{engine};
  // One row per layer, with a bit for each layer it collides with. set_layers_collide changes both
  // rows of a pair, so either order of lookup gives the same answer.
  std::array<LayerMask, Layers::kCount> layer_matrix{};

  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  bool topology_dirty = false;  // bodies came or went: colliders may belong elsewhere now

  // ---------------------------------------------------------------- filtering

  Side side_of(const btCollisionObject& o) const {
    // The user index says what the user pointer is: a Rigidbody for a body object, otherwise a
    // Collider. The cast is valid only while both are set together.
    Side s;
    if (o.getUserIndex() == kBodyObject) {
      const auto* rb = static_cast<const Rigidbody*>(o.getUserPointer());
      s.dynamic = !rb->kinematic_;
      s.moving = true;
      s.empty = rb->state_->parts.empty();
      s.layer = rb->state_->layer;
      s.owner = rb;
    } else {
      const auto* c = static_cast<const Collider*>(o.getUserPointer());
      // A trigger under a dynamic body counts as moving but not as dynamic, which is why
      // pair_wanted has a separate clause for triggers.
      s.moving = c->state_->attached != nullptr;
      s.trigger = c->is_trigger_;
      s.layer = c->state_->layer;
      s.owner = c->state_->attached;
    }
    return s;
  }

  bool pair_wanted(const btCollisionObject& x, const btCollisionObject& y) const {
    const Side a = side_of(x);
    const Side b = side_of(y);
    if (a.empty || b.empty) return false;
    if (a.owner && a.owner == b.owner) return false;
    // Something must be able to respond or report. A static trigger and a kinematic body pass,
    // since one is a trigger and the other moves; a static trigger and a wall do not, nor do two
    // solid kinematic bodies.
    if (!(a.dynamic || b.dynamic || ((a.trigger || b.trigger) && (a.moving || b.moving)))) return false;
    return layers_collide(a.layer, b.layer);
  }

  bool layers_collide(int a, int b) const {
    // A layer outside the table has no row to consult, so it collides with everything.
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return true;
    return (layer_matrix[a] & Layers::bit(b)) != 0;
  }

  bool ray_wanted(const btCollisionObject& o, LayerMask mask, bool triggers) const {
    const Side s = side_of(o);
    if (s.empty || (s.trigger && !triggers)) return false;
    return (mask & Layers::bit(s.layer)) != 0;
  }

  // ---------------------------------------------------------------- registration

  void forget(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.in_world) world.removeCollisionObject(s.object.get());
    s.in_world = false;
    // The body was built with this collider's shape, so it is detached while the shape still
    // exists; the shape is freed below.
    if (s.part_of) builder.detach(*s.part_of);
    s.part_of = nullptr;
    s.object.reset();
    s.shape.reset();
  }

  void forget(Rigidbody& b) {
    BodyState& s = *b.state_;
    if (s.in_world) world.removeRigidBody(s.body.get());
    s.in_world = false;
  }

  // The nearest enabled body wins, starting at the collider's own object and climbing through its
  // parents. A disabled body has no world_ and is passed over, so the collider can join one higher
  // up.
  Rigidbody* attached_body(const Collider& c) const {
    for (const Object* o = &c.object(); o; o = o->parent())
      for (Rigidbody* rb : o->get_components<Rigidbody>())
        if (rb->state_ && rb->world_) return rb;
    return nullptr;
  }

  // ---------------------------------------------------------------- building

  void flush() {
    // Attachment is settled before the rebuilds because it decides what a collider is built into.
    // Only colliders whose body really changed are marked.
    if (topology_dirty) {
      topology_dirty = false;
      for (Collider* c : colliders) {
        Rigidbody* a = attached_body(*c);
        if (a != c->state_->attached) {
          c->state_->attached = a;
          builder.mark(*c);
        }
      }
    }
    if (!builder.any_dirty) return;
    // Cleared before the rebuilds, so a request raised while they run is kept for the next flush.
    builder.any_dirty = false;
    // Colliders go first, so that the bodies are put together from colliders that are already up
    // to date.
    for (Collider* c : colliders)
      if (c->state_->dirty) builder.rebuild(*c);
    for (Rigidbody* b : bodies)
      if (b->state_->dirty) builder.rebuild(*b, colliders);
  }

  // ---------------------------------------------------------------- stepping

  // Poses from transforms: moved static colliders and triggers follow, kinematic bodies move with
  // the velocity of their motion, a moved dynamic body is teleported.
  void sync_in() {
    flush();
    for (Collider* c : colliders) {
      ColliderState& s = *c->state_;
      if (!s.in_world) continue;
      // Bullet filters a pair when it forms, so a new layer takes a rebuild rather than a new
      // value in the state. The flush at the end of this function does it.
      if (c->object().layer() != s.layer) {
        builder.mark(*c);
        continue;
      }
      const Transform& t = c->transform();
      if (!t.changed_since(s.synced)) continue;
      // Stamped even if the pose turns out to be the same, so the same change is not examined
      // again at the next step.
      s.synced = Transform::latest_stamp();
      const Pose p = read_pose(t);
      if (p.scale != s.built_scale) {
        builder.mark(*c);
        continue;
      }
      if (p.position == s.pose.position && p.rotation == s.pose.rotation) continue;
      s.pose = p;
      s.object->setWorldTransform(shape_transform(p, c->shape_center()));
      // The world does not refresh every box by itself, so without this the broadphase and rays
      // would still look for the collider at its old place.
      if (!s.attached) world.updateSingleAabb(s.object.get());
    }
    for (Rigidbody* rb : bodies) {
      BodyState& s = *rb->state_;
      if (!s.in_world) continue;
      if (rb->object().layer() != s.layer) {
        builder.detach(*rb);
        continue;
      }
      const Transform& t = rb->transform();
      if (!t.changed_since(s.synced)) continue;
      s.synced = Transform::latest_stamp();
      const Pose p = read_pose(t);
      if (p.scale != s.pose.scale) {
        // The scale is built into the shapes, so the parts need new ones as well as the body.
        for (Collider* part : s.parts) builder.mark(*part);
        builder.detach(*rb);
        continue;
      }
      if (p.position == s.pose.position && p.rotation == s.pose.rotation) continue;
      s.pose = p;
      btRigidBody& body = *s.body;
      // The body's frame can differ from the object's by s.local. With a local offset of (0, 1, 0)
      // and an unrotated object at (5, 0, 0), the body sits at (5, 1, 0); sync_out applies the
      // inverse to get back.
      const btTransform bt = to_bt(p.position, p.rotation) * s.local;
      body.setWorldTransform(bt);
      // A kinematic body keeps its old interpolation transform, and Bullet takes its velocity from
      // the difference: 0.1 units in a step of 0.02 s is 5 units/s.
      if (!rb->kinematic_) {
        // A teleport: no sweep from the old place, and its contacts there are dropped.
        body.setInterpolationWorldTransform(bt);
        world.updateSingleAabb(&body);
      }
    }
    // Rebuilds what the two loops marked, so the coming step or raycast already sees it.
    if (builder.any_dirty) flush();
  }

  void sync_out() {
    for (Rigidbody* rb : bodies) {
      BodyState& s = *rb->state_;
      // Sleeping bodies have not moved, so their transforms are not touched and do not count as
      // changed. Kinematic bodies follow their transform, never the other way round.
      if (!s.in_world || rb->kinematic_ || !s.body->isActive()) continue;
      const btTransform t = s.has_local ? s.body->getWorldTransform() * s.local.inverse() : s.body->getWorldTransform();
      Transform& tr = rb->transform();
      tr.set_position(from_bt(t.getOrigin()));
      tr.set_rotation(from_bt(t.getRotation()));
      // Read back, so rounding through parents is not taken for a teleport next step.
      s.pose.position = tr.position();
      s.pose.rotation = tr.rotation();
      // Taken after the writes above, so sync_in does not see them as a change made by someone
      // else.
      s.synced = Transform::latest_stamp();
    }
  }
};

// ------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
  // The components may outlive the world; with world_ null their later disabling or destruction
  // does not call back into it.
  for (Collider* c : impl_->colliders) c->world_ = nullptr;
  for (Rigidbody* b : impl_->bodies) b->world_ = nullptr;
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  if (auto* w = engine.system<PhysicsWorld>()) return *w;
  return engine.add_system<PhysicsWorld>(engine);
}

Vec3 PhysicsWorld::gravity() const { return from_bt(impl_->world.getGravity()); }

void PhysicsWorld::set_gravity(const Vec3& g) {
  impl_->world.setGravity(detail::to_bt(g));
  // Bullet stores gravity per body and its setter passes over sleeping ones, so each body's
  // settings are pushed again, including whether it uses gravity at all.
  for (Rigidbody* b : impl_->bodies) impl_->builder.push_settings(*b);
}

float PhysicsWorld::sleep_delay() { return gDeactivationTime; }

void PhysicsWorld::set_sleep_delay(float seconds) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    log::error("PhysicsWorld.set_sleep_delay: {} is not a positive number of seconds", seconds);
    return;
  }
  gDeactivationTime = seconds;
  g_sleep_delay_set = true;
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) {
    log::error("PhysicsWorld.set_layers_collide: layers {} and {} must be in 0..{}", a, b, Layers::kCount - 1);
    return;
  }
  // Turning off layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
  auto set = [&](int x, int y) {
    if (collide) impl_->layer_matrix[x] |= Layers::bit(y);
    else impl_->layer_matrix[x] &= ~Layers::bit(y);
  };
  set(a, b);
  set(b, a);
  // Pairs already formed were filtered by the old rule: re-add everything on those layers.
  for (Collider* c : impl_->colliders)
    if (c->state_->layer == a || c->state_->layer == b) impl_->builder.mark(*c);
  for (Rigidbody* r : impl_->bodies)
    if (r->state_->layer == a || r->state_->layer == b) impl_->builder.detach(*r);
}

bool PhysicsWorld::layers_collide(int a, int b) const { return impl_->layers_collide(a, b); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float max_distance, LayerMask mask,
                                                bool include_triggers) {
  const float len = glm::length(ray.direction);
  // A zero direction cannot be normalised and gives no hit, as does a distance that is zero,
  // negative or NaN. An infinite distance passes and is cut below.
  if (!(len > 0) || !std::isfinite(len) || !(max_distance > 0)) return std::nullopt;
  const Vec3 dir = ray.direction / len;
  // Must come before the bounds are read and the ray is cast, as both depend on the current boxes.
  impl_->sync_in();
  // An endless ray is cut where the world ends, so precision is not wasted on empty space.
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  float reach = 0;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()};
    reach = std::max(reach, glm::length(corner - ray.origin));
  }
  // The farthest corner bounds how far a hit can be; the extra unit keeps the end clear of it.
  // From (0, 0, -10) towards a world box of -1..1 on each axis, reach is about 11.1 and the ray
  // about 12.1 long, so a hit at distance 9 has fraction 0.74.
  const float length = std::min(max_distance, reach + 1.0f);
  const btVector3 from = detail::to_bt(ray.origin);
  const btVector3 to = detail::to_bt(ray.origin + dir * length);
  Impl::RayCallback cb(from, to);
  cb.impl = impl_.get();
  cb.mask = mask;
  cb.triggers = include_triggers;
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.m_collisionObject) return std::nullopt;
  RaycastHit hit;
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = ray.origin + dir * hit.distance;
  const btVector3 n = cb.m_hitNormalWorld;
  // A normal too short to normalise is replaced by one facing back along the ray.
  hit.normal = n.fuzzyZero() ? -dir : from_bt(n.normalized());
  hit.collider = BodyBuilder::collider_of(*cb.m_collisionObject, cb.child);
  hit.rigidbody = hit.collider ? hit.collider->attached_rigidbody() : nullptr;
  return hit;
}

// The order is fixed: Bullet needs current poses, and trigger handlers run last, when the
// transforms already show the result of the step. A collider they add is built by the next
// sync_in.
void PhysicsWorld::fixed_step(float dt) {
  impl_->sync_in();
  // With zero substeps Bullet advances by exactly dt in one step, without its own time accumulator
  // or interpolation.
  impl_->world.stepSimulation(dt, 0);
  impl_->sync_out();
  impl_->triggers.collect(impl_->dispatcher);
  impl_->triggers.dispatch();
}

std::size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

// Starts from a fresh state and leaves attachment and building to the next flush, so nothing is in
// the Bullet world yet on return.
void PhysicsWorld::add(Collider& c) {
  if (!c.state_) c.state_ = std::make_unique<ColliderState>();
  c.world_ = this;
  *c.state_ = ColliderState{};
  impl_->colliders.push_back(&c);
  impl_->topology_dirty = true;
  impl_->builder.mark(c);
}

void PhysicsWorld::remove(Collider& c) {
  impl_->forget(c);
  c.state_->attached = nullptr;
  std::erase(impl_->colliders, &c);
  // Without this, a collider that is disabled and enabled inside a trigger would not be reported
  // as entering again.
  impl_->triggers.forget(c.handle());
  c.world_ = nullptr;
}

void PhysicsWorld::changed(Collider& c) { impl_->builder.mark(c); }

// Colliders at or below this object may now belong to this body instead of one higher up, hence
// the topology flag.
void PhysicsWorld::add(Rigidbody& b) {
  if (!b.state_) b.state_ = std::make_unique<BodyState>();
  b.world_ = this;
  b.state_->dirty = true;
  impl_->bodies.push_back(&b);
  impl_->topology_dirty = true;
  impl_->builder.any_dirty = true;
}

// The Bullet body leaves the world before its state is freed, and no collider may keep a pointer
// to it. Colliders are set free here; the next flush may attach them to an enabled body further
// up.
void PhysicsWorld::remove(Rigidbody& b) {
  impl_->forget(b);
  std::erase(impl_->bodies, &b);
  // Its colliders become static or join another body.
  for (Collider* c : impl_->colliders) {
    ColliderState& s = *c->state_;
    if (s.part_of == &b) s.part_of = nullptr;
    if (s.attached == &b) {
      s.attached = nullptr;
      impl_->builder.mark(*c);
    }
  }
  b.state_.reset();
  b.world_ = nullptr;
  // A body that is enabled again starts from rest, not with a velocity set earlier.
  b.pending_velocity_ = Vec3(0);
  b.pending_angular_velocity_ = Vec3(0);
  impl_->topology_dirty = true;
}

void PhysicsWorld::settings_changed(Rigidbody& b) {
  if (b.state_) impl_->builder.push_settings(b);
}

// For changes that cannot be pushed into a live body. A disabled body has no state; its fields
// already hold the new value for when it is built.
void PhysicsWorld::changed(Rigidbody& b, bool parts_too) {
  if (!b.state_) return;
  if (parts_too)
    for (Collider* c : impl_->colliders)
      if (c->state_->attached == &b) impl_->builder.mark(*c);
  impl_->builder.detach(b);
}

}  // namespace platform
