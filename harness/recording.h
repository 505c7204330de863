#pragma once
// A recorded play: everything that reached the game from outside, frame by frame, so the same play
// runs again headless to the same end (`minigolf replay`).
//
// The file is JSON lines. The first line says how the play started: the build, the random seed,
// the device's clock and network, the screen, the services' settings and the whole saved state.
// Then one line per frame: its real time step, what came in before it (pointer events, keys,
// scenario settings, in the order they came) and where the ball was after it. The last line holds
// the number of frames, the ball's trajectory hash and the outcome.
//
//   {"recording":"minigolf","format":1,"version":"0.1.0","seed":1,"clock_us":...,"network":true,
//    "ads_close_themselves":true,"screen":[1280,720],"services":{...},"prefs":{"coins":40,"Name":"Al"}}
//   {"f":1,"dt":0.016666666666666666,"in":[["load-scene",0]]}
//   {"f":2,"dt":0.016666666666666666,"in":[["press",640,360]],"ball":[0,0.25,-3]}
//   {"end":true,"frames":2,"hash":"9c1d0b2f4e5a6b7c","outcome":{"scene":"gameplay",...}}
//
// Format 2 adds "notes" to the first line: what the recording is of, for whoever keeps it (a
// level's solution names its level file's content hash there); a replay does not use them. A
// recording without notes is still written as format 1.
#include "platform/engine/outside_events.h"
#include "platform/math/math.h"
#include "platform/store/store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// The newest file format this build writes and reads.
inline constexpr int kRecordingFormat = 2;

// The build's version as recordings carry it.
const char* build_version();

struct RecordedFrame {
  double dt = 0;  // real seconds since the frame before (since the start for the first)
  // The frame's exact real time, kept only where the last one plus dt rounds to something else.
  std::optional<double> at;
  std::vector<platform::OutsideEvent> events;
  std::optional<platform::Vec3> ball;  // none: no ball after the frame
};

// How a play ended, as far as a replay must reach the same.
struct Outcome {
  std::string scene;
  std::string status = "none";  // a GameStatus name, "none" without a GameManager
  int level = -1;  // currentLevelIndex; -1 without a GameManager
  std::int32_t coins = 0;
  std::int32_t levels_unlocked = 0;  // "Levels_golf"
  friend bool operator==(const Outcome&, const Outcome&) = default;
};
std::string describe(const Outcome& outcome);

struct RecordingStart {
  std::string version;
  std::uint64_t seed = 0;
  std::int64_t clock_us = 0;  // the device's local clock, microseconds since 1970
  bool network = true;
  bool ads_close_themselves = true;  // false in a window: a player presses their close control
  int screen_width = 0;
  int screen_height = 0;
  nlohmann::json services;  // null: the services' steady defaults
  std::vector<platform::StoreEntry> prefs;
  nlohmann::json notes;  // an object, or null: none
};

struct Recording {
  RecordingStart start;
  std::vector<RecordedFrame> frames;
  Outcome outcome;
  std::uint64_t hash = 0;
};

// The ball's trajectory, frame by frame, folded into 64 bits (FNV-1a over the frame numbers and
// the exact bits of each position).
class TrajectoryHash {
 public:
  void add(std::uint64_t frame, const std::optional<platform::Vec3>& ball);
  std::uint64_t value() const { return h_; }

 private:
  void mix(const void* data, std::size_t n);
  std::uint64_t h_ = 0xcbf29ce484222325ull;  // the FNV-1a offset basis
};
std::string hash_text(std::uint64_t hash);
// FNV-1a of a text, as the trajectory hash folds its bytes.
std::uint64_t text_hash(std::string_view text);

void write_recording(std::ostream& out, const Recording& recording);
bool save_recording(const std::filesystem::path& file, const Recording& recording, std::string* error);

// A recording comes from outside: every line and field is checked, and a bad one is refused with
// a message naming the line and the field ("line 7: field \"dt\": expected a number above 0").
std::optional<Recording> read_recording(std::istream& in, std::string* error);
// A window play writes about 6 KB a second: a few hours of it.
inline constexpr std::size_t kRecordingFileBound = 64 * 1024 * 1024;
// The same, with the file named in front of the message.
std::optional<Recording> load_recording(const std::filesystem::path& file, std::string* error);

}  // namespace harness
