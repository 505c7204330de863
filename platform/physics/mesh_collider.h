#pragma once
// A collider made of a triangle mesh from course data. Static and kinematic meshes collide as
// triangles; a mesh on a moving (dynamic) body, or one marked convex, collides as the convex hull
// of its vertices.
#include "platform/physics/collider.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

namespace detail {
struct MeshShapeData;
}

// Vertices and triangle indices (three per triangle), shared by the colliders that use them. The
// collision structure is built once, on first use.
class TriangleMesh {
 public:
  // Throws std::invalid_argument unless there are whole triangles naming existing vertices and
  // every vertex is finite.
  static std::shared_ptr<const TriangleMesh> create(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
  ~TriangleMesh();

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t triangle_count() const { return indices_.size() / 3; }

 private:
  friend class MeshCollider;
  TriangleMesh();
  detail::MeshShapeData& shape_data() const;

  std::vector<Vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  mutable std::unique_ptr<detail::MeshShapeData> data_;
};

class MeshCollider : public Collider {
 public:
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void set_mesh(std::shared_ptr<const TriangleMesh> mesh);
  // Throws std::invalid_argument as TriangleMesh::create does.
  void set_mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
  bool convex() const { return convex_; }
  void set_convex(bool convex);
  // Patches of other ground in one mesh (sand, ice): triangle t is of `materials[surface[t] - 1]`,
  // or of the collider's own material where surface[t] is 0. A patch's rolling friction is the
  // ground's own, not the larger of the two, so a slick patch rolls freer than the ball alone
  // would; its bounciness may pass 1, a kick. Throws std::invalid_argument unless there is one entry per triangle naming a material
  // (or none at all: one material for the whole mesh).
  void set_surfaces(std::vector<PhysicsMaterial> materials, std::vector<std::uint8_t> surface);
  // The material of triangle t where it is a patch's; null where it is the collider's own.
  const PhysicsMaterial* surface_of(int triangle) const;

 protected:
  std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale, bool dynamic) const override;

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
  bool convex_ = false;
  std::vector<PhysicsMaterial> surface_materials_;
  std::vector<std::uint8_t> surface_;
};

}  // namespace platform
