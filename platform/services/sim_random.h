#pragma once
// The simulated ad services' random source: splitmix64, which gives the same sequence on every
// standard library (the std distributions do not), so a seeded run repeats anywhere.
#include <cstdint>
#include <optional>

namespace platform {

class SimRandom {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ull;

  explicit SimRandom(std::uint64_t seed = kDefaultSeed) : state_(seed) {}
  void seed(std::uint64_t seed) { state_ = seed; }
  // Uniform in [0, 1).
  double next01();
  // Whether a load fills: a fixed answer wins, otherwise a draw against the rate.
  bool fill(const std::optional<bool>& fixed, double fill_rate);

 private:
  std::uint64_t state_;
};

}  // namespace platform
