#pragma once
// Triangle meshes: the built-in shapes and meshes built from course data. Every built-in shape
// fits the unit cube centred on its origin (the plane lies in y = 0 facing +y); transforms scale
// them. Front faces wind clockwise seen from outside, so each triangle's outward normal is
// normalize(cross(b - a, c - a)) in our left-handed space.
#include "platform/math/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

enum class MeshShape { box, sphere, cylinder, plane, custom };

struct Mesh {
  MeshShape shape = MeshShape::custom;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position
  std::vector<Vec2> uvs;      // one per position
  std::vector<std::uint32_t> indices;  // three per triangle
  Bounds bounds;

  std::size_t triangle_count() const { return indices.size() / 3; }

  // Shared, built once.
  static std::shared_ptr<const Mesh> box();
  static std::shared_ptr<const Mesh> sphere();
  static std::shared_ptr<const Mesh> cylinder();
  static std::shared_ptr<const Mesh> plane();
  static std::shared_ptr<const Mesh> primitive(MeshShape shape);
  // Throws std::invalid_argument unless there are whole triangles whose indices name positions.
  // Normals are the area-weighted average of the faces around each position; uvs are the x, z
  // of each position (course ground is textured from above).
  static std::shared_ptr<const Mesh> custom(std::vector<Vec3> positions, std::vector<std::uint32_t> indices);
};

}  // namespace platform
