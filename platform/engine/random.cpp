#include "platform/engine/random.h"

namespace platform {

Random& Random::of(Engine& engine) {
  if (auto* r = engine.system<Random>()) return *r;
  return engine.add_system<Random>();
}

Random::Random() : generator_(std::random_device{}()) {}

// The standard distributions are left to each C++ library and the desktop's and the browser's
// differ; these mappings of the generator's exactly specified output draw alike everywhere.
int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  // The top 32 bits scaled into the span: a bias below span / 2^32, nothing for a game's draws.
  const std::uint64_t pick = ((generator_() >> 32) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

float Random::value() { return static_cast<float>(generator_() >> 40) / static_cast<float>(1u << 24); }

}  // namespace platform
