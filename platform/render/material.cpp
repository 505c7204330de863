/*
 * Keeps one texture offset per property name; setting overwrites an earlier value, while reading
 * an unknown name yields zero without adding an entry.
 */
#include "platform/render/material.h"

namespace platform {

void Material::set_texture_offset(std::string_view property, const Vec2& offset) {
  auto it = offsets_.find(property);
  if (it == offsets_.end()) offsets_.emplace(std::string(property), offset);
  else it->second = offset;
}

Vec2 Material::texture_offset(std::string_view property) const {
  auto it = offsets_.find(property);
  return it == offsets_.end() ? Vec2(0) : it->second;
}

}  // namespace platform
