/*
 * Steps a 64-bit state and scrambles it into a double, so equal seeds repeat equal draws; a fixed
 * fill answer uses up no draw.
 */
#include "platform/services/sim_random.h"

namespace platform {

double SimRandom::next01() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

bool SimRandom::fill(const std::optional<bool>& fixed, double fill_rate) {
  if (fixed) return *fixed;
  return next01() < fill_rate;
}

}  // namespace platform
