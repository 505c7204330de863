#pragma once
// The game's one source of random numbers, one per engine. Tests and replays seed it so that every
// draw of a session comes out the same; left unseeded it starts from the device's entropy once.
#include "platform/engine/engine.h"

#include <cstdint>
#include <random>

namespace platform {

class Random : public System {
 public:
  // The engine's source, added on first use.
  static Random& of(Engine& engine);
  Random();
  explicit Random(std::uint64_t seed) : generator_(seed) {}

  void seed(std::uint64_t seed) { generator_.seed(seed); }
  // Uniform in [min, max_exclusive); min when the range is empty.
  int range(int min, int max_exclusive);
  // Uniform in [0, 1).
  float value();

 private:
  std::mt19937_64 generator_;
};

}  // namespace platform
