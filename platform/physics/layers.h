#pragma once
// The 32 object layers and their names. A layer decides what an object collides with and which
// ray casts see it; masks have bit n set for layer n.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

using LayerMask = std::uint32_t;

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kGround = 8;  // the aim surface under the ball
  static constexpr LayerMask kAll = 0xffffffffu;
  static constexpr LayerMask kDefaultRaycast = ~(LayerMask{1} << kIgnoreRaycast);

  // -1 when no layer has this name.
  static int name_to_layer(std::string_view name);
  // Empty for an unnamed layer or one out of range.
  static std::string layer_to_name(int layer);
  // Unknown names add nothing to the mask (and are logged once each as a warning).
  static LayerMask mask(std::initializer_list<std::string_view> names);
  static constexpr LayerMask bit(int layer) {
    return layer >= 0 && layer < kCount ? LayerMask{1} << layer : LayerMask{0};
  }
  // Names a layer; false (logged) when the layer is out of range or the name is taken by another.
  static bool define(int layer, std::string name);
};

}  // namespace platform
