#include "platform/physics/mesh_collider.h"

#include "platform/physics/bullet_state.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

// Bullet later reads these arrays through raw pointers, so bad input is refused here: 6 indices
// make two triangles, 4 throw, and with 3 vertices an index of 3 throws too.
std::shared_ptr<const TriangleMesh> TriangleMesh::create(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
  if (indices.empty() || indices.size() % 3 != 0)
    throw std::invalid_argument("triangle mesh: " + std::to_string(indices.size()) +
                                " indices, expected a positive multiple of 3");
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= vertices.size())
      throw std::invalid_argument("triangle mesh: index " + std::to_string(i) + " names vertex " +
                                  std::to_string(indices[i]) + " of " + std::to_string(vertices.size()));
  for (std::size_t i = 0; i < vertices.size(); ++i)
    if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) || !std::isfinite(vertices[i].z))
      throw std::invalid_argument("triangle mesh: vertex " + std::to_string(i) + " is not finite");
  std::shared_ptr<TriangleMesh> m(new TriangleMesh);
  m->vertices_ = std::move(vertices);
  m->indices_ = std::move(indices);
  return m;
}

TriangleMesh::TriangleMesh() = default;
TriangleMesh::~TriangleMesh() = default;

// Built on the first call and kept. Bullet stores the addresses of indices_ and vertices_ rather
// than copies, so neither may change or reallocate afterwards. Creation is not locked.
detail::MeshShapeData& TriangleMesh::shape_data() const {
  if (!data_) {
    data_ = std::make_unique<detail::MeshShapeData>();
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangle_count());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(vertices_.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data_->arrays.addIndexedMesh(part, PHY_INTEGER);
    data_->bvh = std::make_unique<btBvhTriangleMeshShape>(&data_->arrays, true);
    // Records how neighbouring triangles meet and attaches that to the shape, where the contact
    // callback's edge adjustment looks it up.
    btGenerateInternalEdgeInfo(data_->bvh.get(), &data_->edge_info);
  }
  return *data_;
}

void MeshCollider::set_mesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  surface_materials_.clear();
  surface_.clear();
  shape_changed();
}

// Invalid data throws before anything is assigned, so the collider keeps its previous mesh.
void MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
  set_mesh(TriangleMesh::create(std::move(vertices), std::move(indices)));
}

void MeshCollider::set_surfaces(std::vector<PhysicsMaterial> materials, std::vector<std::uint8_t> surface) {
  if (!surface.empty() && (!mesh_ || surface.size() != mesh_->triangle_count()))
    throw std::invalid_argument("MeshCollider::set_surfaces: one surface per triangle of the mesh");
  for (std::uint8_t k : surface)
    if (k > materials.size()) throw std::invalid_argument("MeshCollider::set_surfaces: a surface names no material");
  surface_materials_ = std::move(materials);
  surface_ = std::move(surface);
}

const PhysicsMaterial* MeshCollider::surface_of(int triangle) const {
  if (triangle < 0 || static_cast<std::size_t>(triangle) >= surface_.size()) return nullptr;
  const std::uint8_t k = surface_[static_cast<std::size_t>(triangle)];
  return k == 0 ? nullptr : &surface_materials_[k - 1];
}

void MeshCollider::set_convex(bool convex) {
  convex_ = convex;
  shape_changed();
}

std::unique_ptr<btCollisionShape> MeshCollider::build_shape(const Vec3& scale, bool dynamic) const {
  if (!mesh_) return nullptr;
  // A hull fills in hollows: a bowl on a moving body collides as if it were closed.
  if (convex_ || dynamic) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Scale goes straight into the points. Passing false puts off the bounds update, which then
    // runs once after the loop instead of for each point.
    for (const Vec3& v : mesh_->vertices()) hull->addPoint(detail::to_bt(v * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
  }
  // The shared tree stays unscaled, so colliders of different scales can use the same one.
  return std::make_unique<btScaledBvhTriangleMeshShape>(mesh_->shape_data().bvh.get(), detail::to_bt(scale));
}

}  // namespace platform
