#pragma once
// Benchmarks: each adds figures `NAME VALUE UNIT` to a report; comparisons are ratios measured side
// by side in the same run.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Figure {
  std::string name;
  double value;
  std::string unit;
};

class Report {
 public:
  void add(std::string name, double value, std::string unit);
  const std::vector<Figure>& figures() const { return figures_; }
  std::string text() const;
  std::string json() const;

 private:
  std::vector<Figure> figures_;
};

struct Percentiles {
  double p50 = 0;
  double p99 = 0;
  double mean = 0;
};
// Of the samples (sorted in place).
Percentiles percentiles(std::vector<double>& samples);

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Suite {
  const char* name;
  void (*run)(Report&, const std::filesystem::path& scratch);
};
// Every benchmark suite, in the order they run.
const std::vector<Suite>& suites();

void run_engine(Report& report, const std::filesystem::path& scratch);
void run_physics(Report& report, const std::filesystem::path& scratch);
void run_store(Report& report, const std::filesystem::path& scratch);
void run_gameplay(Report& report, const std::filesystem::path& scratch);
void run_window(Report& report, const std::filesystem::path& scratch);
void run_menus(Report& report, const std::filesystem::path& scratch);

}  // namespace bench
