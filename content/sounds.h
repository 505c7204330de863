#pragma once
// The game's sounds, synthesised in code so no audio files ship. Every clip is made the same way
// on every run (noise comes from a seeded generator), so headless runs stay reproducible.
#include "platform/audio/clip_library.h"

#include <string_view>
#include <vector>

namespace content {

namespace clips {
// Effects (mono, end on silence).
inline constexpr std::string_view thock = "thock";              // putter strikes the ball, ~80 ms
inline constexpr std::string_view plink = "plink";              // ball drops into the cup, ~300 ms
inline constexpr std::string_view click = "click";              // UI confirm, ~40 ms
inline constexpr std::string_view click_back = "click_back";    // UI back, lower, ~45 ms
inline constexpr std::string_view click_start = "click_start";  // two rising blips, ~120 ms
inline constexpr std::string_view fail = "fail";                // falling tone, ~0.9 s
inline constexpr std::string_view complete = "complete";        // ascending jingle, ~1.3 s
inline constexpr std::string_view wallhit = "wallhit";          // knock on a wall, ~120 ms
inline constexpr std::string_view pickup = "pickup";            // rising chirp, ~250 ms
// Music loops (mono, seamless when repeated: the last sample runs straight into the first).
inline constexpr std::string_view music_menu = "music_menu";          // 16 s, 120 bpm
inline constexpr std::string_view music_gameplay = "music_gameplay";  // 13.7 s, 140 bpm
inline constexpr std::string_view music_fail = "music_fail";          // 11.4 s, 84 bpm, minor
inline constexpr std::string_view music_complete = "music_complete";  // 8 s, 120 bpm, bright
}  // namespace clips

// Registers every sound above with the library; those it has already are kept as they are.
void register_sounds(platform::ClipLibrary& library);
const std::vector<std::string_view>& sound_names();

// A fresh, uncached clip; null for an unknown name (nothing logged). Music loops render on first
// access to their samples.
platform::ClipPtr synthesise_clip(std::string_view name);

}  // namespace content
