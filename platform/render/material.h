#pragma once
// What a renderer looks like: a colour, an optional texture (by asset name) or procedural pattern,
// and texture offsets by property name ("_MainTex" is the one the backend draws).
#include "platform/render/color.h"

#include <map>
#include <string>
#include <string_view>

namespace platform {

class Material {
 public:
  static constexpr const char* kMainTex = "_MainTex";

  Color color = colors::white;
  std::string texture;  // asset name; empty: none
  // A pattern the backend generates instead of a texture: "", "stripes" or "checker".
  std::string pattern;
  Vec2 texture_scale{1, 1};
  bool unlit = false;

  void set_texture_offset(std::string_view property, const Vec2& offset);
  // (0, 0) for a property never set.
  Vec2 texture_offset(std::string_view property) const;
  Vec2 main_texture_offset() const { return texture_offset(kMainTex); }

 private:
  std::map<std::string, Vec2, std::less<>> offsets_;
};

}  // namespace platform
