/*
 * Collects named figures and prints them as text lines or JSON, boils samples down to percentiles
 * and a mean, and lists the suites that a caller can run by name.
 */
#include "bench/bench.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

namespace bench {

void Report::add(std::string name, double value, std::string unit) {
  figures_.push_back({std::move(name), value, std::move(unit)});
}

std::string Report::text() const {
  std::string out;
  for (const auto& f : figures_) out += fmt::format("{} {:.4g} {}\n", f.name, f.value, f.unit);
  return out;
}

std::string Report::json() const {
  nlohmann::json j = nlohmann::json::object();
  // Keyed by name: a repeated name keeps only its last figure here, while text() prints both.
  for (const auto& f : figures_) j[f.name] = {{"value", f.value}, {"unit", f.unit}};
  return j.dump(2);
}

Percentiles percentiles(std::vector<double>& s) {
  Percentiles p;
  if (s.empty()) return p;
  std::sort(s.begin(), s.end());
  // Truncates q times the size to an index: of 10 samples, p50 is s[5] and p99 is s[9], the
  // largest.
  auto at = [&](double q) { return s[std::min(s.size() - 1, static_cast<std::size_t>(q * static_cast<double>(s.size())))]; };
  p.p50 = at(0.50);
  p.p99 = at(0.99);
  p.mean = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
  return p;
}

const std::vector<Suite>& suites() {
  static const std::vector<Suite> all = {
      {"engine", &run_engine},
      {"physics", &run_physics},
      {"store", &run_store},
      {"gameplay", &run_gameplay},
      {"window", &run_window},
      {"menus", &run_menus},
  };
  return all;
}

}  // namespace bench
