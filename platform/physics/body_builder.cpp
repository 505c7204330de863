#include "platform/physics/body_builder.h"

#include "platform/engine/object.h"
#include "platform/math/stable_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_callbacks.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace platform::detail {

namespace {

float damping_of(float drag) { return 1.0f - stable_math::exp(-std::max(0.0f, drag)); }

void apply_material(btCollisionObject& o, const PhysicsMaterial& m) {
  o.setFriction(m.friction);
  o.setRestitution(m.bounciness);
  o.setRollingFriction(m.rolling_friction);
  o.setSpinningFriction(m.rolling_friction);
}

}  // namespace

void BodyBuilder::mark(Collider& c) {
  c.state_->dirty = true;
  any_dirty = true;
}

// Several parts may detach the same body in turn; in_world makes the later calls skip the removal.
void BodyBuilder::detach(Rigidbody& b) {
  BodyState& s = *b.state_;
  if (s.in_world) world_.removeRigidBody(s.body.get());
  s.in_world = false;
  s.dirty = true;
  any_dirty = true;
}

void BodyBuilder::rebuild(Collider& c) {
  ColliderState& s = *c.state_;
  if (s.in_world) world_.removeCollisionObject(s.object.get());
  s.in_world = false;
  if (s.part_of) detach(*s.part_of);  // before its old shape goes
  s.part_of = nullptr;
  s.dirty = false;
  s.pose = read_pose(c.transform());
  s.synced = Transform::latest_stamp();
  s.layer = c.object().layer();
  // Only a solid part of a non-kinematic body asks for a dynamic shape, which for a mesh means a
  // convex hull instead of its triangles.
  const bool dynamic_part = s.attached && !s.attached->kinematic_ && !c.is_trigger_;
  s.shape = c.build_shape(s.pose.scale, dynamic_part);
  s.built_scale = s.pose.scale;
  // With no shape the collider is in neither the world nor a body; a body it belonged to was
  // detached above and comes back without it.
  if (!s.shape) {
    s.object.reset();
    return;
  }
  // A part has no object of its own. Detaching the body marks it dirty, so its next rebuild picks
  // this collider up through part_of.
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
  // An attached collider gets this far only as a trigger. It is kinematic because it follows its
  // body; an unattached one is static.
  flags |= s.attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Bullet calls the contact-added callback only for objects with this flag, and the edge
  // smoothing depends on it.
  if (is_mesh(s.shape.get())) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  o.setCollisionFlags(flags);
  apply_material(o, c.material_);
  const btTransform t = shape_transform(s.pose, c.shape_center());
  o.setWorldTransform(t);
  o.setInterpolationWorldTransform(t);
  // Triggers stay awake so their overlaps are tested each step, also against sleeping bodies.
  o.forceActivationState(c.is_trigger_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world_.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  s.in_world = true;
}

// On the body's own object the offset is just the scaled centre. For a part on another object, the
// body's position and rotation are undone: with the body at (10,0,0) and yaw 90, a part centred at
// (12,0,0) lands at (0,0,2). Scale is not undone, since it is already built into the shape.
btTransform BodyBuilder::relative(const Rigidbody& rb, const Pose& body, const Collider& part) {
  if (&part.object() == &rb.object())
    return btTransform(btQuaternion::getIdentity(), detail::to_bt(body.scale * part.shape_center()));
  const Pose p = read_pose(part.transform());
  const Vec3 world_center = p.position + p.rotation * (p.scale * part.shape_center());
  const Quat inv = glm::inverse(body.rotation);
  return to_bt(inv * (world_center - body.position), glm::normalize(inv * p.rotation));
}

void BodyBuilder::rebuild(Rigidbody& rb, const std::vector<Collider*>& colliders) {
  BodyState& s = *rb.state_;
  if (s.in_world) world_.removeRigidBody(s.body.get());
  s.in_world = false;
  s.dirty = false;
  s.parts.clear();
  // The order here becomes the compound's child order, which collider_of relies on to turn a child
  // index into a collider.
  for (Collider* c : colliders)
    if (c->state_->part_of == &rb) s.parts.push_back(c);
  s.pose = read_pose(rb.transform());
  s.synced = Transform::latest_stamp();
  s.layer = rb.object().layer();

  btCollisionShape* shape = &empty_shape_;
  std::unique_ptr<btCompoundShape> compound;
  s.local = btTransform::getIdentity();
  // A single part is used without a compound, so the body's frame moves to the shape's centre and
  // local records the shift. With several parts local stays identity and the child transforms hold
  // the offsets.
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
  // An empty shape cannot compute inertia. Zero inertia means infinite to Bullet, so a body
  // without parts can move but contacts and torques do not turn it.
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
  // Read after the mass is set, because setting it also switches Bullet's static flag.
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
  // The old compound is freed only now that the body points at its new shape.
  s.compound = std::move(compound);
  // Must precede addRigidBody, which applies world gravity unless the body's flag already forbids
  // it.
  push_settings(rb);
  // Pending velocities apply only to a newly made body; a reused one keeps the motion it has.
  if (fresh && !rb.kinematic_) {
    body.setLinearVelocity(detail::to_bt(rb.pending_velocity_));
    body.setAngularVelocity(detail::to_bt(rb.pending_angular_velocity_));
  }
  world_.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  s.in_world = true;
  // Sleep wins over the pending velocities, since it zeroes them. The request is dropped after
  // this rebuild even if it was not used.
  if (fresh && rb.pending_sleep_ && !rb.kinematic_) put_to_sleep(body);
  rb.pending_sleep_ = false;
}

void BodyBuilder::push_settings(Rigidbody& rb) {
  BodyState& s = *rb.state_;
  if (!s.body) return;
  btRigidBody& body = *s.body;
  body.setDamping(damping_of(rb.drag_), damping_of(rb.angular_drag_));
  body.setSleepingThresholds(rb.sleep_speed_, rb.sleep_turn_rate_);
  if (rb.use_gravity_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world_.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // The first part's material stands for the whole body, even when other parts have different
  // ones.
  apply_material(body, s.parts.empty() ? PhysicsMaterial{} : s.parts[0]->material_);
  if (rb.continuous_ && !rb.kinematic_ && !s.parts.empty()) {
    // Sweep a sphere a little inside the body whenever it moves more than that per step.
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * btScalar(0.5);
    // Half extents of 0.5, 0.5 and 0.1 give r = 0.1: sweeping starts above 0.05 per step with a
    // sphere of radius 0.08. The lower limit keeps a flat shape's threshold above zero, which
    // would switch sweeping off.
    const btScalar r = std::max(btScalar(1e-3), std::min({half.x(), half.y(), half.z()}));
    body.setCcdMotionThreshold(r * btScalar(0.5));
    body.setCcdSweptSphereRadius(r * btScalar(0.8));
  } else {
    body.setCcdMotionThreshold(0);
  }
}

Collider* BodyBuilder::collider_of(const btCollisionObject& o, int child) {
  if (o.getUserIndex() == kBodyObject) {
    const auto& parts = static_cast<const Rigidbody*>(o.getUserPointer())->state_->parts;
    if (parts.empty()) return nullptr;
    return child >= 0 && static_cast<std::size_t>(child) < parts.size() ? parts[child] : parts[0];
  }
  return static_cast<Collider*>(o.getUserPointer());
}

}  // namespace platform::detail
