#include "platform/physics/contact_callbacks.h"

#include "platform/physics/body_builder.h"
#include "platform/physics/mesh_collider.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::detail {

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

}  // namespace

bool is_mesh(const btCollisionShape* s) {
  const int t = s->getShapeType();
  return t == TRIANGLE_MESH_SHAPE_PROXYTYPE || t == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

namespace {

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
// A triangle of a patch (sand, ice) brings its own material to the contact.
void apply_surface(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, int triangle,
                   const btCollisionObjectWrapper* other) {
  const auto* m = dynamic_cast<const MeshCollider*>(BodyBuilder::collider_of(*mesh->getCollisionObject(), -1));
  const PhysicsMaterial* s = m ? m->surface_of(triangle) : nullptr;
  if (!s) return;
  const btCollisionObject* o = other->getCollisionObject();
  cp.m_combinedFriction = (o->getFriction() + s->friction) * btScalar(0.5);
  cp.m_combinedRestitution = (o->getRestitution() + s->bounciness) * btScalar(0.5);
  cp.m_combinedRollingFriction = s->rolling_friction;
  cp.m_combinedSpinningFriction = s->rolling_friction;
}

bool smooth_mesh_edges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                       const btCollisionObjectWrapper* w1, int part1, int index1) {
  if (is_mesh_triangle(w1)) {
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    put_under_sphere(cp, w0, w1);
    apply_surface(cp, w1, index1, w0);
  } else if (is_mesh_triangle(w0)) {
    swap_sides(cp);
    btAdjustInternalEdgeContacts(cp, w0, w1, cp.m_partId1, cp.m_index1);
    put_under_sphere(cp, w1, w0);
    swap_sides(cp);
    apply_surface(cp, w0, index0, w1);
  }
  return true;
}

}  // namespace

void install_global_callbacks() {
  gCalculateCombinedFrictionCallback = &average_friction;
  gCalculateCombinedRestitutionCallback = &average_restitution;
  gCalculateCombinedRollingFrictionCallback = &larger_rolling;
  gCalculateCombinedSpinningFrictionCallback = &larger_spinning;
  gContactAddedCallback = &smooth_mesh_edges;
}

}  // namespace platform::detail
