#pragma once
// Inside the physics room only: the Bullet objects behind colliders and bodies, and conversions.
#include "platform/math/math.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Collider;
class Rigidbody;

namespace detail {

inline btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat from_bt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

struct Pose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};

// What a Bullet object's user index says its user pointer is.
enum UserKind : int { kColliderObject = 1, kBodyObject = 2 };

struct ColliderState {
  std::unique_ptr<btCollisionShape> shape;
  Vec3 built_scale{0};
  std::unique_ptr<btCollisionObject> object;  // a static collider's or a trigger's own object
  bool in_world = false;
  Rigidbody* attached = nullptr;  // the body found on the object or above it
  Rigidbody* part_of = nullptr;   // the body whose shape includes this one
  Pose pose;                      // last pose given to the own object
  std::uint64_t synced = 0;       // transform stamp when the pose was last read
  int layer = 0;
  bool dirty = true;
};

struct BodyState {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> parts;  // in the compound's child order
  btTransform local = btTransform::getIdentity();  // the body's frame in the object's frame
  bool has_local = false;
  Pose pose;  // last pose read from or written to the transform
  std::uint64_t synced = 0;
  int layer = 0;
  bool in_world = false;
  bool dirty = true;
};

inline void put_to_sleep(btRigidBody& body) {
  body.clearForces();
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(ISLAND_SLEEPING);
}

struct MeshShapeData {
  btTriangleIndexVertexArray arrays;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
  btTriangleInfoMap edge_info;  // smooths rolling across the inner edges of the mesh
};

}  // namespace detail
}  // namespace platform
