/*
 * Holds one table of layer names for the whole program, indexed by layer number. Lookups scan it
 * from layer 0 and define writes to it, without locking.
 */
#include "platform/physics/layers.h"

#include "platform/device/log.h"

#include <array>
#include <set>

namespace platform {

namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
std::array<std::string, Layers::kCount>& names() {
  static std::array<std::string, Layers::kCount> table = [] {
    std::array<std::string, Layers::kCount> t;
    t[Layers::kDefault] = "Default";
    t[Layers::kIgnoreRaycast] = "Ignore Raycast";
    t[Layers::kGround] = "Ground";
    return t;
  }();
  return table;
}

}  // namespace

int Layers::name_to_layer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& t = names();
  for (int i = 0; i < kCount; ++i)
    if (t[i] == name) return i;
  return -1;
}

std::string Layers::layer_to_name(int layer) {
  return layer >= 0 && layer < kCount ? names()[layer] : std::string{};
}

LayerMask Layers::mask(std::initializer_list<std::string_view> layer_names) {
  static std::set<std::string, std::less<>> warned;
  LayerMask m = 0;
  for (std::string_view n : layer_names) {
    const int layer = name_to_layer(n);
    if (layer >= 0) {
      // "Default" and "Ground" together give 1 | 256 = 257.
      m |= bit(layer);
    } else if (warned.emplace(n).second) {
      log::warning("Layers.mask: no layer is named \"{}\"", n);
    }
  }
  return m;
}

bool Layers::define(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    log::error("Layers.define: layer {} is outside 0..{}", layer, kCount - 1);
    return false;
  }
  // A layer may be given its own name again. An empty name is never taken, so it can clear several
  // layers.
  const int taken = name_to_layer(name);
  if (taken >= 0 && taken != layer) {
    log::error("Layers.define: \"{}\" already names layer {}", name, taken);
    return false;
  }
  names()[layer] = std::move(name);
  return true;
}

}  // namespace platform
