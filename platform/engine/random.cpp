/*
 * Draws integers and floats from one 64-bit Mersenne Twister that each engine creates on first
 * use.
 */
#include "platform/engine/random.h"

namespace platform {

Random& Random::of(Engine& engine) {
  if (auto* r = engine.system<Random>()) return *r;
  return engine.add_system<Random>();
}

Random::Random() : generator_(std::random_device{}()) {}

int Random::range(int min, int max_exclusive) {
  // An empty range consumes no draw, leaving the sequence untouched.
  if (max_exclusive <= min) return min;
  return std::uniform_int_distribution<int>(min, max_exclusive - 1)(generator_);
}

float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator_); }

}  // namespace platform
