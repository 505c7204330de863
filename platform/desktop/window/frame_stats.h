#pragma once
// Figures of a windowed run: frame intervals and the work inside them, memory, and how long the
// process took to show its first frame.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace platform::desktop {

struct FrameFigures {
  std::size_t frames = 0;
  // Between successive presented frames (what the player sees), and the part of it spent working
  // (events, game, drawing, swap) rather than waiting for the next display refresh.
  double interval_median_ms = 0, interval_p95_ms = 0;
  double work_median_ms = 0, work_p95_ms = 0;
  double fps = 0;  // from the median interval
  std::optional<double> first_frame_ms;  // process start to the first presented frame
  std::optional<double> resident_mib;    // VmRSS now; of the marked frames: as the last of them ended
  std::optional<double> peak_resident_mib;  // VmHWM
};

class FrameStats {
 public:
  // Frames added while marked count also among the marked ones (e.g. while a ball rolls).
  void set_marked(bool marked);
  void add(double interval_seconds, double work_seconds);
  void first_frame_presented();  // records the process's age once
  // Over every frame, or over the marked ones only.
  FrameFigures figures(bool marked_only = false) const;
  std::size_t frames() const { return intervals_.size(); }

 private:
  std::vector<double> intervals_, work_;
  std::vector<bool> marks_;
  bool marked_ = false;
  std::optional<double> marked_end_resident_mib_;
  std::optional<double> first_frame_ms_;
};

// The value below which `fraction` (0..1) of the values lie, interpolated; 0 for none.
double percentile(std::span<const double> values, double fraction);
// From /proc/self/status, in MiB: "VmRSS" or "VmHWM".
std::optional<double> status_mib(const char* field);
// Seconds since the process started (from /proc/self/stat, to the clock tick).
std::optional<double> process_age_seconds();

}  // namespace platform::desktop
