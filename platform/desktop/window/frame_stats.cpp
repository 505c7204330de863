#include "platform/desktop/window/frame_stats.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::desktop {

void FrameStats::set_marked(bool marked) {
  // Read once a marked stretch ends, not every frame: the read is a file parse.
  if (marked_ && !marked) marked_end_resident_mib_ = status_mib("VmRSS");
  marked_ = marked;
}

void FrameStats::add(double interval_seconds, double work_seconds) {
  intervals_.push_back(interval_seconds);
  work_.push_back(work_seconds);
  marks_.push_back(marked_);
}

void FrameStats::first_frame_presented() {
  if (first_frame_ms_) return;
  if (const auto age = process_age_seconds()) first_frame_ms_ = *age * 1000.0;
}

FrameFigures FrameStats::figures(bool marked_only) const {
  std::vector<double> intervals, work;
  for (std::size_t i = 0; i < intervals_.size(); ++i)
    if (!marked_only || marks_[i]) {
      intervals.push_back(intervals_[i]);
      work.push_back(work_[i]);
    }
  FrameFigures f;
  f.frames = intervals.size();
  f.interval_median_ms = percentile(intervals, 0.5) * 1000;
  f.interval_p95_ms = percentile(intervals, 0.95) * 1000;
  f.work_median_ms = percentile(work, 0.5) * 1000;
  f.work_p95_ms = percentile(work, 0.95) * 1000;
  f.fps = f.interval_median_ms > 0 ? 1000.0 / f.interval_median_ms : 0;
  f.first_frame_ms = first_frame_ms_;
  f.resident_mib = marked_only && !marked_ ? marked_end_resident_mib_ : status_mib("VmRSS");
  f.peak_resident_mib = status_mib("VmHWM");
  return f;
}

double percentile(std::span<const double> values, double fraction) {
  if (values.empty()) return 0;
  std::vector<double> v(values.begin(), values.end());
  std::sort(v.begin(), v.end());
  const double pos = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(std::floor(pos));
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

std::optional<double> status_mib(const char* field) {
  std::ifstream in("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(key)) continue;
    std::istringstream fields(line.substr(key.size()));
    double kib = 0;
    if (fields >> kib) return kib / 1024.0;
  }
  return std::nullopt;
}

std::optional<double> process_age_seconds() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in field 2 may hold spaces; fields are counted after its closing bracket.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  unsigned long long start_ticks = 0;
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22 && std::from_chars(field.data(), field.data() + field.size(), start_ticks).ec != std::errc())
      return std::nullopt;
  const long hz = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (start_ticks == 0 || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  const double up = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  return up - static_cast<double>(start_ticks) / static_cast<double>(hz);
}

}  // namespace platform::desktop
