#pragma once
// Plane geometry for building courses: polygons are read in the ground plane (x, z).
#include "platform/math/math.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace scenes {

// Twice the signed area of the polygon in (x, z), positive when its corners run anticlockwise
// seen from above with x to the right and z up the page.
float signed_area_xz(const std::vector<platform::Vec3>& points);

// Ear-clipping triangulation of a simple polygon in (x, z). Each triangle winds clockwise seen
// from above (its face normal points up). Empty when the polygon is degenerate or crosses itself.
std::optional<std::vector<std::uint32_t>> triangulate_xz(const std::vector<platform::Vec3>& points);

// Whether any two non-neighbouring edges of the polygon cross in (x, z).
bool self_intersects_xz(const std::vector<platform::Vec3>& points);

bool contains_xz(const std::vector<platform::Vec3>& polygon, const platform::Vec2& p);

// The height of the polygon's surface above (x, z), from the triangle under it.
std::optional<float> height_at(const std::vector<platform::Vec3>& polygon, const std::vector<std::uint32_t>& triangles,
                               const platform::Vec2& p);

}  // namespace scenes
