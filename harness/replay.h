#pragma once
// Plays a recording (recording.h) again headless: a fresh session started as the recording
// started, each frame given its recorded time and, before it, what came in then. A play recorded
// in the window replays the same way: its frame steps were real and are given again as they were.
#include "harness/recording.h"

#include <optional>
#include <string>
#include <vector>

namespace harness {

struct ReplayResult {
  std::size_t frames = 0;
  Outcome outcome;
  std::uint64_t hash = 0;
  // The first frame (counting from 1) after which the ball was not where the recording has it.
  std::optional<std::size_t> ball_differs_at;
  std::string ball_difference;  // what differed there
  // Recorded events this game could not carry out, "frame N: ..." (the first few).
  std::vector<std::string> problems;

  bool outcome_matches(const Recording& r) const { return outcome == r.outcome; }
  bool hash_matches(const Recording& r) const { return hash == r.hash; }
  // The same end, the same trajectory, nothing that could not be carried out.
  bool matches(const Recording& r) const {
    return outcome_matches(r) && hash_matches(r) && !ball_differs_at && problems.empty();
  }
};

// Throws std::runtime_error when the session cannot start (the recorded services' settings are
// refused, a session is already running).
ReplayResult replay(const Recording& recording);

}  // namespace harness
