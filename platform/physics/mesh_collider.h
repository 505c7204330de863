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

 protected:
  std::unique_ptr<btCollisionShape> build_shape(const Vec3& scale, bool dynamic) const override;

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
  bool convex_ = false;
};

}  // namespace platform
