#include "platform/physics/physics_world.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/physics/bullet_state.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

using namespace detail;

namespace {

// Surfaces in contact: friction and bounciness are the average of the two, rolling resistance the
// larger (so a ball's own rolling friction acts on any ground).
btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar average_restitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar larger_rolling(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRollingFriction(), b->getRollingFriction());
}
btScalar larger_spinning(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getSpinningFriction(), b->getSpinningFriction());
}

bool is_mesh(const btCollisionShape* s) {
  const int t = s->getShapeType();
  return t == TRIANGLE_MESH_SHAPE_PROXYTYPE || t == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// The mesh side of a contact is reported as the triangle touched, inside an object holding the mesh.
bool is_mesh_triangle(const btCollisionObjectWrapper* w) {
  return w->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
         is_mesh(w->getCollisionObject()->getCollisionShape());
}

void swap_sides(btManifoldPoint& cp) {
  std::swap(cp.m_localPointA, cp.m_localPointB);
  std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
  std::swap(cp.m_partId0, cp.m_partId1);
  std::swap(cp.m_index0, cp.m_index1);
  cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

// A ball rolling over a seam meets the next triangle's edge a little ahead of the point under it;
// with the edge normal fixed to the face's, the contact is moved under the ball too (where a
// single flat face would have it), or the ball hops at every seam.
void put_under_sphere(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere, const btCollisionObjectWrapper* mesh) {
  if (sphere->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return;
  const auto* tri = static_cast<const btTriangleShape*>(mesh->getCollisionShape());
  const btTransform& tm = mesh->getWorldTransform();
  const btVector3 v0 = tm * tri->m_vertices1[0];
  btVector3 face = (tm * tri->m_vertices1[1] - v0).cross(tm * tri->m_vertices1[2] - v0);
  if (face.fuzzyZero()) return;
  face.normalize();
  const btVector3 n = cp.m_normalWorldOnB;
  if (std::abs(n.dot(face)) < btScalar(0.9999)) return;  // a real edge or corner: leave it
  const btScalar r = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
  const btVector3 on_a = sphere->getWorldTransform().getOrigin() - n * r;
  const btScalar d = (on_a - v0).dot(n);
  cp.m_distance1 = d;
  cp.m_positionWorldOnA = on_a;
  cp.m_positionWorldOnB = on_a - n * d;
  cp.m_localPointA = sphere->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Without this a ball rolling over the inner edges of a course mesh hops at every triangle seam.
// The edge fix expects the mesh as the second object of the contact.
bool smooth_mesh_edges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                       const btCollisionObjectWrapper* w1, int part1, int index1) {
  if (is_mesh_triangle(w1)) {
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    put_under_sphere(cp, w0, w1);
  } else if (is_mesh_triangle(w0)) {
    swap_sides(cp);
    btAdjustInternalEdgeContacts(cp, w0, w1, cp.m_partId1, cp.m_index1);
    put_under_sphere(cp, w1, w0);
    swap_sides(cp);
  }
  return true;
}

void install_global_callbacks() {
  gCalculateCombinedFrictionCallback = &average_friction;
  gCalculateCombinedRestitutionCallback = &average_restitution;
  gCalculateCombinedRollingFrictionCallback = &larger_rolling;
  gCalculateCombinedSpinningFrictionCallback = &larger_spinning;
  gContactAddedCallback = &smooth_mesh_edges;
}

constexpr float kDefaultSleepDelay = 0.2f;
bool g_sleep_delay_set = false;

Pose read_pose(const Transform& t) { return {t.position(), t.rotation(), t.lossy_scale()}; }

btTransform to_bt(const Vec3& position, const Quat& rotation) {
  return btTransform(detail::to_bt(rotation), detail::to_bt(position));
}

// Where a collider's shape sits: the object's pose moved by the scaled centre.
btTransform shape_transform(const Pose& p, const Vec3& center) {
  return to_bt(p.position + p.rotation * (p.scale * center), p.rotation);
}

float damping_of(float drag) { return 1.0f - std::exp(-std::max(0.0f, drag)); }

struct PairKey {
  Handle a;
  Handle b;
  friend bool operator==(const PairKey&, const PairKey&) = default;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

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
  btDefaultCollisionConfiguration config{pool_sizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  btEmptyShape empty_shape;
  std::array<LayerMask, Layers::kCount> layer_matrix{};

  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  bool topology_dirty = false;  // bodies came or went: colliders may belong elsewhere now
  bool any_dirty = false;
  std::vector<PairKey> overlaps;  // sorted; trigger pairs overlapping after the last step
  std::vector<PairKey> current;
  std::vector<PairKey> entered;

  // ---------------------------------------------------------------- filtering

  Side side_of(const btCollisionObject& o) const {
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
    if (!(a.dynamic || b.dynamic || ((a.trigger || b.trigger) && (a.moving || b.moving)))) return false;
    return layers_collide(a.layer, b.layer);
  }

  bool layers_collide(int a, int b) const {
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
    if (s.part_of) detach(*s.part_of);
    s.part_of = nullptr;
    s.object.reset();
    s.shape.reset();
  }

  void forget(Rigidbody& b) {
    BodyState& s = *b.state_;
    if (s.in_world) world.removeRigidBody(s.body.get());
    s.in_world = false;
  }

  // Takes a body out of the world until its shape is rebuilt (before one of its parts changes).
  void detach(Rigidbody& b) {
    BodyState& s = *b.state_;
    if (s.in_world) world.removeRigidBody(s.body.get());
    s.in_world = false;
    s.dirty = true;
    any_dirty = true;
  }

  Rigidbody* attached_body(const Collider& c) const {
    for (const Object* o = &c.object(); o; o = o->parent())
      for (Rigidbody* rb : o->get_components<Rigidbody>())
        if (rb->state_ && rb->world_) return rb;
    return nullptr;
  }

  void mark(Collider& c) {
    c.state_->dirty = true;
    any_dirty = true;
  }

  void drop_overlaps_of(Handle h) {
    std::erase_if(overlaps, [&](const PairKey& k) { return k.a == h || k.b == h; });
  }

  // ---------------------------------------------------------------- building

  void flush() {
    if (topology_dirty) {
      topology_dirty = false;
      for (Collider* c : colliders) {
        Rigidbody* a = attached_body(*c);
        if (a != c->state_->attached) {
          c->state_->attached = a;
          mark(*c);
        }
      }
    }
    if (!any_dirty) return;
    any_dirty = false;
    for (Collider* c : colliders)
      if (c->state_->dirty) rebuild(*c);
    for (Rigidbody* b : bodies)
      if (b->state_->dirty) rebuild(*b);
  }

  void rebuild(Collider& c) {
    ColliderState& s = *c.state_;
    if (s.in_world) world.removeCollisionObject(s.object.get());
    s.in_world = false;
    if (s.part_of) detach(*s.part_of);  // before its old shape goes
    s.part_of = nullptr;
    s.dirty = false;
    s.pose = read_pose(c.transform());
    s.synced = Transform::latest_stamp();
    s.layer = c.object().layer();
    const bool dynamic_part = s.attached && !s.attached->kinematic_ && !c.is_trigger_;
    s.shape = c.build_shape(s.pose.scale, dynamic_part);
    s.built_scale = s.pose.scale;
    if (!s.shape) {
      s.object.reset();
      return;
    }
    if (s.attached && !c.is_trigger_) {
      s.object.reset();
      s.part_of = s.attached;
      detach(*s.attached);
      return;
    }
    if (!s.object) s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.shape.get());
    o.setUserIndex(kColliderObject);
    o.setUserPointer(&c);
    int flags = 0;
    if (c.is_trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= s.attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (is_mesh(s.shape.get())) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o.setCollisionFlags(flags);
    apply_material(o, c.material_);
    const btTransform t = shape_transform(s.pose, c.shape_center());
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    // Triggers stay awake so their overlaps are tested each step, also against sleeping bodies.
    o.forceActivationState(c.is_trigger_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.in_world = true;
  }

  static void apply_material(btCollisionObject& o, const PhysicsMaterial& m) {
    o.setFriction(m.friction);
    o.setRestitution(m.bounciness);
    o.setRollingFriction(m.rolling_friction);
    o.setSpinningFriction(m.rolling_friction);
  }

  // A part's shape pose in the body object's frame.
  static btTransform relative(const Rigidbody& rb, const Pose& body, const Collider& part) {
    if (&part.object() == &rb.object())
      return btTransform(btQuaternion::getIdentity(), detail::to_bt(body.scale * part.shape_center()));
    const Pose p = read_pose(part.transform());
    const Vec3 world_center = p.position + p.rotation * (p.scale * part.shape_center());
    const Quat inv = glm::inverse(body.rotation);
    return to_bt(inv * (world_center - body.position), glm::normalize(inv * p.rotation));
  }

  void rebuild(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    if (s.in_world) world.removeRigidBody(s.body.get());
    s.in_world = false;
    s.dirty = false;
    s.parts.clear();
    for (Collider* c : colliders)
      if (c->state_->part_of == &rb) s.parts.push_back(c);
    s.pose = read_pose(rb.transform());
    s.synced = Transform::latest_stamp();
    s.layer = rb.object().layer();

    btCollisionShape* shape = &empty_shape;
    std::unique_ptr<btCompoundShape> compound;
    s.local = btTransform::getIdentity();
    if (s.parts.size() == 1) {
      s.local = relative(rb, s.pose, *s.parts[0]);
      shape = s.parts[0]->state_->shape.get();
    } else if (s.parts.size() > 1) {
      compound = std::make_unique<btCompoundShape>(false, static_cast<int>(s.parts.size()));
      for (Collider* p : s.parts) compound->addChildShape(relative(rb, s.pose, *p), p->state_->shape.get());
      shape = compound.get();
    }
    s.has_local = !(s.local.getOrigin().isZero() && s.local.getRotation() == btQuaternion::getIdentity());

    const btScalar mass = rb.kinematic_ ? 0 : rb.mass_;
    btVector3 inertia(0, 0, 0);
    if (!rb.kinematic_ && !s.parts.empty()) shape->calculateLocalInertia(mass, inertia);
    const bool fresh = !s.body;
    if (fresh) {
      s.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
      s.body->setUserIndex(kBodyObject);
      s.body->setUserPointer(&rb);
    } else {
      s.body->setCollisionShape(shape);
      s.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *s.body;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (rb.kinematic_) {
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
      body.forceActivationState(ACTIVE_TAG);
    }
    const btTransform t = to_bt(s.pose.position, s.pose.rotation) * s.local;
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.updateInertiaTensor();
    s.compound = std::move(compound);
    push_settings(rb);
    if (fresh && !rb.kinematic_) {
      body.setLinearVelocity(detail::to_bt(rb.pending_velocity_));
      body.setAngularVelocity(detail::to_bt(rb.pending_angular_velocity_));
    }
    world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s.in_world = true;
    if (fresh && rb.pending_sleep_ && !rb.kinematic_) put_to_sleep(body);
    rb.pending_sleep_ = false;
  }

  void push_settings(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    if (!s.body) return;
    btRigidBody& body = *s.body;
    body.setDamping(damping_of(rb.drag_), damping_of(rb.angular_drag_));
    body.setSleepingThresholds(rb.sleep_speed_, rb.sleep_turn_rate_);
    if (rb.use_gravity_) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(world.getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
    apply_material(body, s.parts.empty() ? PhysicsMaterial{} : s.parts[0]->material_);
    if (rb.continuous_ && !rb.kinematic_ && !s.parts.empty()) {
      // Sweep a sphere a little inside the body whenever it moves more than that per step.
      btVector3 lo, hi;
      body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 half = (hi - lo) * btScalar(0.5);
      const btScalar r = std::max(btScalar(1e-3), std::min({half.x(), half.y(), half.z()}));
      body.setCcdMotionThreshold(r * btScalar(0.5));
      body.setCcdSweptSphereRadius(r * btScalar(0.8));
    } else {
      body.setCcdMotionThreshold(0);
    }
  }

  // ---------------------------------------------------------------- stepping

  // Poses from transforms: moved static colliders and triggers follow, kinematic bodies move with
  // the velocity of their motion, a moved dynamic body is teleported.
  void sync_in() {
    flush();
    for (Collider* c : colliders) {
      ColliderState& s = *c->state_;
      if (!s.in_world) continue;
      if (c->object().layer() != s.layer) {
        mark(*c);
        continue;
      }
      const Transform& t = c->transform();
      if (!t.changed_since(s.synced)) continue;
      s.synced = Transform::latest_stamp();
      const Pose p = read_pose(t);
      if (p.scale != s.built_scale) {
        mark(*c);
        continue;
      }
      if (p.position == s.pose.position && p.rotation == s.pose.rotation) continue;
      s.pose = p;
      s.object->setWorldTransform(shape_transform(p, c->shape_center()));
      if (!s.attached) world.updateSingleAabb(s.object.get());
    }
    for (Rigidbody* rb : bodies) {
      BodyState& s = *rb->state_;
      if (!s.in_world) continue;
      if (rb->object().layer() != s.layer) {
        detach(*rb);
        continue;
      }
      const Transform& t = rb->transform();
      if (!t.changed_since(s.synced)) continue;
      s.synced = Transform::latest_stamp();
      const Pose p = read_pose(t);
      if (p.scale != s.pose.scale) {
        for (Collider* part : s.parts) mark(*part);
        detach(*rb);
        continue;
      }
      if (p.position == s.pose.position && p.rotation == s.pose.rotation) continue;
      s.pose = p;
      btRigidBody& body = *s.body;
      const btTransform bt = to_bt(p.position, p.rotation) * s.local;
      body.setWorldTransform(bt);
      if (!rb->kinematic_) {
        // A teleport: no sweep from the old place, and its contacts there are dropped.
        body.setInterpolationWorldTransform(bt);
        world.updateSingleAabb(&body);
      }
    }
    if (any_dirty) flush();
  }

  void sync_out() {
    for (Rigidbody* rb : bodies) {
      BodyState& s = *rb->state_;
      if (!s.in_world || rb->kinematic_ || !s.body->isActive()) continue;
      const btTransform t = s.has_local ? s.body->getWorldTransform() * s.local.inverse() : s.body->getWorldTransform();
      Transform& tr = rb->transform();
      tr.set_position(from_bt(t.getOrigin()));
      tr.set_rotation(from_bt(t.getRotation()));
      // Read back, so rounding through parents is not taken for a teleport next step.
      s.pose.position = tr.position();
      s.pose.rotation = tr.rotation();
      s.synced = Transform::latest_stamp();
    }
  }

  Collider* collider_of(const btCollisionObject& o, int child) const {
    if (o.getUserIndex() == kBodyObject) {
      const auto& parts = static_cast<const Rigidbody*>(o.getUserPointer())->state_->parts;
      if (parts.empty()) return nullptr;
      return child >= 0 && static_cast<std::size_t>(child) < parts.size() ? parts[child] : parts[0];
    }
    return static_cast<Collider*>(o.getUserPointer());
  }

  // Pairs with a trigger whose shapes overlap now (a contact of negative distance); reported once
  // per entry.
  void collect_triggers() {
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if (a->hasContactResponse() && b->hasContactResponse()) continue;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& cp = m->getContactPoint(j);
        if (cp.getDistance() >= 0) continue;
        Collider* ca = collider_of(*a, cp.m_index0);
        Collider* cb = collider_of(*b, cp.m_index1);
        if (!ca || !cb || ca == cb) continue;
        PairKey k{ca->handle(), cb->handle()};
        if (k.b < k.a) std::swap(k.a, k.b);
        current.push_back(k);
      }
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    entered.clear();
    std::set_difference(current.begin(), current.end(), overlaps.begin(), overlaps.end(), std::back_inserter(entered));
    overlaps.swap(current);
  }

  void tell(Collider& self, Collider& other) {
    engine.dispatch_trigger_enter(self.object(), other);
    Rigidbody* rb = self.state_ ? self.state_->attached : nullptr;
    if (rb && &rb->object() != &self.object()) engine.dispatch_trigger_enter(rb->object(), other);
  }

  void dispatch_triggers() {
    for (const PairKey& k : entered) {
      auto* a = static_cast<Collider*>(detail::handles().component(k.a));
      auto* b = static_cast<Collider*>(detail::handles().component(k.b));
      if (!a || !b) continue;
      if (b->is_trigger_ && !a->is_trigger_) std::swap(a, b);  // the volume hears first
      tell(*a, *b);
      tell(*b, *a);
    }
    entered.clear();
  }
};

// ------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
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
  for (Rigidbody* b : impl_->bodies) impl_->push_settings(*b);
}

float PhysicsWorld::sleep_delay() { return gDeactivationTime; }

void PhysicsWorld::set_sleep_delay(float seconds) {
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
  auto set = [&](int x, int y) {
    if (collide) impl_->layer_matrix[x] |= Layers::bit(y);
    else impl_->layer_matrix[x] &= ~Layers::bit(y);
  };
  set(a, b);
  set(b, a);
  // Pairs already formed were filtered by the old rule: re-add everything on those layers.
  for (Collider* c : impl_->colliders)
    if (c->state_->layer == a || c->state_->layer == b) impl_->mark(*c);
  for (Rigidbody* r : impl_->bodies)
    if (r->state_->layer == a || r->state_->layer == b) impl_->detach(*r);
}

bool PhysicsWorld::layers_collide(int a, int b) const { return impl_->layers_collide(a, b); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float max_distance, LayerMask mask,
                                                bool include_triggers) {
  const float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len) || !(max_distance > 0)) return std::nullopt;
  const Vec3 dir = ray.direction / len;
  impl_->sync_in();
  // An endless ray is cut where the world ends, so precision is not wasted on empty space.
  btVector3 lo, hi;
  impl_->broadphase.getBroadphaseAabb(lo, hi);
  float reach = 0;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()};
    reach = std::max(reach, glm::length(corner - ray.origin));
  }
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
  hit.normal = n.fuzzyZero() ? -dir : from_bt(n.normalized());
  hit.collider = impl_->collider_of(*cb.m_collisionObject, cb.child);
  hit.rigidbody = hit.collider ? hit.collider->attached_rigidbody() : nullptr;
  return hit;
}

void PhysicsWorld::fixed_step(float dt) {
  impl_->sync_in();
  impl_->world.stepSimulation(dt, 0);
  impl_->sync_out();
  impl_->collect_triggers();
  impl_->dispatch_triggers();
}

std::size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

void PhysicsWorld::add(Collider& c) {
  if (!c.state_) c.state_ = std::make_unique<ColliderState>();
  c.world_ = this;
  *c.state_ = ColliderState{};
  impl_->colliders.push_back(&c);
  impl_->topology_dirty = true;
  impl_->mark(c);
}

void PhysicsWorld::remove(Collider& c) {
  impl_->forget(c);
  c.state_->attached = nullptr;
  std::erase(impl_->colliders, &c);
  impl_->drop_overlaps_of(c.handle());
  c.world_ = nullptr;
}

void PhysicsWorld::changed(Collider& c) { impl_->mark(c); }

void PhysicsWorld::add(Rigidbody& b) {
  if (!b.state_) b.state_ = std::make_unique<BodyState>();
  b.world_ = this;
  b.state_->dirty = true;
  impl_->bodies.push_back(&b);
  impl_->topology_dirty = true;
  impl_->any_dirty = true;
}

void PhysicsWorld::remove(Rigidbody& b) {
  impl_->forget(b);
  std::erase(impl_->bodies, &b);
  // Its colliders become static or join another body.
  for (Collider* c : impl_->colliders) {
    ColliderState& s = *c->state_;
    if (s.part_of == &b) s.part_of = nullptr;
    if (s.attached == &b) {
      s.attached = nullptr;
      impl_->mark(*c);
    }
  }
  b.state_.reset();
  b.world_ = nullptr;
  b.pending_velocity_ = Vec3(0);
  b.pending_angular_velocity_ = Vec3(0);
  impl_->topology_dirty = true;
}

void PhysicsWorld::settings_changed(Rigidbody& b) {
  if (b.state_) impl_->push_settings(b);
}

void PhysicsWorld::changed(Rigidbody& b, bool parts_too) {
  if (!b.state_) return;
  if (parts_too)
    for (Collider* c : impl_->colliders)
      if (c->state_->attached == &b) impl_->mark(*c);
  impl_->detach(b);
}

}  // namespace platform
