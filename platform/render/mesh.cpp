/*
 * Generates the built-in shapes and turns raw positions and indices into complete meshes. Both
 * routes go through Builder: the shapes add vertices, then triangles naming the returned indices,
 * while custom fills the arrays itself. Both end in finish, which sets the bounds and hands out an
 * immutable shared mesh. Built-in shapes are made on first request and then shared by all callers.
 */
#include "platform/render/mesh.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace platform {

namespace {

constexpr int kSegments = 24;  // around sphere and cylinder
constexpr int kRings = 16;     // sphere, pole to pole

// Collects one mesh. Vertices must be added before the triangles that use them, because triangle
// reads their positions and normals. After finish the mesh has been moved out, so a builder serves
// for one mesh only.
struct Builder {
  Mesh mesh;

  std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
  }
  // Winds the triangle so it faces the way its vertex normals say; drops the degenerate ones
  // that a sphere's poles produce.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& p = mesh.positions;
    const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    // The squared length of the cross product is compared, so this drops triangles whose cross
    // product is shorter than about 1e-6.
    if (glm::dot(face, face) < 1e-12f) return;
    const Vec3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    // Swapping two corners reverses the face, so callers may pass corners in either order as long
    // as the normals point outward.
    if (glm::dot(face, n) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  std::shared_ptr<const Mesh> finish(MeshShape shape) {
    mesh.shape = shape;
    Vec3 lo(0), hi(0);
    // Starting from the first point keeps the origin out of the bounds: points with x from 5 to 7
    // give a centre of 6 and a half size of 1, not a box reaching back to 0. A mesh without
    // positions gets zero bounds.
    if (!mesh.positions.empty()) lo = hi = mesh.positions.front();
    for (const Vec3& q : mesh.positions) {
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
    mesh.bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    return std::make_shared<const Mesh>(std::move(mesh));
  }
};

// Each face has four vertices of its own, 24 in all, because a corner shared between faces could
// hold only one normal and one uv.
std::shared_ptr<const Mesh> make_box() {
  Builder b;
  const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // up must not be parallel to n, or the cross product below would be zero; the top and bottom
    // faces therefore use z.
    const Vec3 up = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 right = glm::cross(n, up);
    const Vec3 c = n * 0.5f;
    const auto bl = b.vertex(c - right * 0.5f - up * 0.5f, n, {0, 0});
    const auto tl = b.vertex(c - right * 0.5f + up * 0.5f, n, {0, 1});
    const auto tr = b.vertex(c + right * 0.5f + up * 0.5f, n, {1, 1});
    const auto br = b.vertex(c + right * 0.5f - up * 0.5f, n, {1, 0});
    b.triangle(bl, tl, tr);
    b.triangle(bl, tr, br);
  }
  return b.finish(MeshShape::box);
}

std::shared_ptr<const Mesh> make_sphere() {
  Builder b;
  // Both loops include their end value, giving 17 rows of 25 vertices. The last column repeats the
  // positions of the first with u = 1 instead of 0, so the texture does not run backwards across
  // the seam.
  for (int i = 0; i <= kRings; ++i) {
    const float theta = kPi * static_cast<float>(i) / kRings;
    for (int j = 0; j <= kSegments; ++j) {
      const float phi = 2 * kPi * static_cast<float>(j) / kSegments;
      // theta runs from the +y pole to the -y pole. The vector has unit length, so it serves as
      // the normal, and half of it as the position on a sphere of radius 0.5.
      const Vec3 n(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
      b.vertex(n * 0.5f, n, {static_cast<float>(j) / kSegments, 1 - static_cast<float>(i) / kRings});
    }
  }
  // Relies on the row by row order of the loop above: at(1, 2) is 1 * 25 + 2 = 27.
  const auto at = [](int i, int j) { return static_cast<std::uint32_t>(i * (kSegments + 1) + j); };
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      // In the first row the second triangle of each quad has two corners at the pole, in the last
      // row the first one does. Those 48 are dropped, leaving 720 of 768.
      b.triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      b.triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  return b.finish(MeshShape::sphere);
}

std::shared_ptr<const Mesh> make_cylinder() {
  Builder b;
  std::uint32_t first = 0;
  for (int j = 0; j <= kSegments; ++j) {
    const float phi = 2 * kPi * static_cast<float>(j) / kSegments;
    const Vec3 n(std::sin(phi), 0, std::cos(phi));
    const float u = static_cast<float>(j) / kSegments;
    const auto lo = b.vertex(n * 0.5f + Vec3(0, -0.5f, 0), n, {u, 0});
    // Bottom and top vertices alternate, so column j sits at first + 2j and first + 2j + 1; the
    // side loop below depends on that.
    b.vertex(n * 0.5f + Vec3(0, 0.5f, 0), n, {u, 1});
    if (j == 0) first = lo;
  }
  for (int j = 0; j < kSegments; ++j) {
    const std::uint32_t lo = first + 2 * j, hi = lo + 1, lo2 = lo + 2, hi2 = lo + 3;
    b.triangle(lo, hi, hi2);
    b.triangle(lo, hi2, lo2);
  }
  // The caps repeat the rim positions, because their normals point along y while those of the side
  // point outward.
  for (float y : {0.5f, -0.5f}) {
    const Vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
    const auto centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
    // Taken after the centre was added, so it is the index of the first rim vertex.
    const std::uint32_t ring = static_cast<std::uint32_t>(b.mesh.positions.size());
    for (int j = 0; j <= kSegments; ++j) {
      const float phi = 2 * kPi * static_cast<float>(j) / kSegments;
      const Vec2 d(std::sin(phi), std::cos(phi));
      b.vertex({d.x * 0.5f, y, d.y * 0.5f}, n, d * 0.5f + 0.5f);
    }
    // The same corner order is used for both caps; triangle swaps it for the bottom one.
    for (int j = 0; j < kSegments; ++j) b.triangle(centre, ring + j, ring + j + 1);
  }
  return b.finish(MeshShape::cylinder);
}

std::shared_ptr<const Mesh> make_plane() {
  Builder b;
  const Vec3 n(0, 1, 0);
  const auto bl = b.vertex({-0.5f, 0, -0.5f}, n, {0, 0});
  const auto tl = b.vertex({-0.5f, 0, 0.5f}, n, {0, 1});
  const auto tr = b.vertex({0.5f, 0, 0.5f}, n, {1, 1});
  const auto br = b.vertex({0.5f, 0, -0.5f}, n, {1, 0});
  b.triangle(bl, tl, tr);
  b.triangle(bl, tr, br);
  return b.finish(MeshShape::plane);
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::box() {
  // The static is initialised once, on the first call, even when several threads arrive together.
  static const auto m = make_box();
  return m;
}
std::shared_ptr<const Mesh> Mesh::sphere() {
  static const auto m = make_sphere();
  return m;
}
std::shared_ptr<const Mesh> Mesh::cylinder() {
  static const auto m = make_cylinder();
  return m;
}
std::shared_ptr<const Mesh> Mesh::plane() {
  static const auto m = make_plane();
  return m;
}

std::shared_ptr<const Mesh> Mesh::primitive(MeshShape shape) {
  switch (shape) {
    case MeshShape::box: return box();
    case MeshShape::sphere: return sphere();
    case MeshShape::cylinder: return cylinder();
    case MeshShape::plane: return plane();
    case MeshShape::custom: break;
  }
  throw std::invalid_argument("a custom mesh is built from its own positions and indices");
}

std::shared_ptr<const Mesh> Mesh::custom(std::vector<Vec3> positions, std::vector<std::uint32_t> indices) {
  // All checks come before any building, since the loops below index positions without testing the
  // range.
  if (indices.empty() || indices.size() % 3 != 0)
    throw std::invalid_argument(
        fmt::format("mesh: {} indices do not make whole triangles (three per triangle)", indices.size()));
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= positions.size())
      throw std::invalid_argument(
          fmt::format("mesh: index {} at {} names no position (there are {})", indices[i], i, positions.size()));
  // No usable face normal or bounds could come from a NaN or infinite coordinate.
  for (std::size_t i = 0; i < positions.size(); ++i)
    if (!std::isfinite(positions[i].x) || !std::isfinite(positions[i].y) || !std::isfinite(positions[i].z))
      throw std::invalid_argument(fmt::format("mesh: position {} is not a finite number", i));

  Builder b;
  b.mesh.positions = std::move(positions);
  // These indices bypass Builder::triangle: the caller's winding is kept and decides which way the
  // normals point, and degenerate triangles stay in.
  b.mesh.indices = std::move(indices);
  b.mesh.normals.assign(b.mesh.positions.size(), Vec3(0));
  b.mesh.uvs.reserve(b.mesh.positions.size());
  const auto& p = b.mesh.positions;
  for (std::size_t t = 0; t < b.mesh.indices.size(); t += 3) {
    const auto ia = b.mesh.indices[t], ib = b.mesh.indices[t + 1], ic = b.mesh.indices[t + 2];
    const Vec3 face = glm::cross(p[ib] - p[ia], p[ic] - p[ia]);
    // The cross product is twice as long as the triangle's area, so adding it without normalizing
    // gives the weighting: legs of 1 and 2 at a right angle add a vector of length 2.
    for (auto i : {ia, ib, ic}) b.mesh.normals[i] += face;
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    Vec3& n = b.mesh.normals[i];
    // The sum is zero for a position that no triangle uses or whose faces cancel out; normalizing
    // it would divide by zero, so it gets an upward normal.
    n = glm::dot(n, n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
    b.mesh.uvs.emplace_back(p[i].x, p[i].z);
  }
  return b.finish(MeshShape::custom);
}

}  // namespace platform
