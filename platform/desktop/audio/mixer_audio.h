#pragma once
// The engine's voices played through SDL2_mixer: every clip becomes one mixer chunk, one-shots
// take free channels so they overlap, loops repeat until stopped.
//
// Long clips render their samples on first use (music: 10-20 ms each in a release build), so they
// are prepared on a worker thread, and a voice whose clip is not ready yet starts as soon as it is
// (checked each frame). The clip library's short sounds start preparing when the mixer is attached
// and stay; a long clip (music) is made when it is played and let go once nothing plays it, so only
// the music that sounds takes memory. Short clips not prepared yet are made on the spot.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::desktop {

namespace detail {
struct MixerState;
}

// Clips this long or shorter are made into chunks at once on the main thread when not made yet,
// and are kept; longer ones are made on the worker when played and let go when no longer played.
inline constexpr double kMakeAtOnceSeconds = 5.0;

// The clip as the mixer takes it: 16-bit signed mono at 44.1 kHz (a stereo clip is mixed down).
std::vector<std::int16_t> chunk_samples(const AudioClip& clip);

class MixerAudio {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 64;

  MixerAudio();
  ~MixerAudio();
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Starts SDL's audio and the mixer. False with a warning logged when there is no audio device:
  // the game then runs silent.
  bool open();
  bool is_open() const;
  // Plays the engine's voices once the worker has opened the device, which can take a tenth of a
  // second (SDL tries its sound servers in turn), so the window shows its first frame meanwhile.
  // Voices started before then wait and start when it is open, unless stopped first (a one-shot
  // whose time ran out); without a device they are dropped and the game runs silent.
  void open_in_background(Engine& engine);
  bool opening() const;
  // Plays the engine's voices from now on, and starts preparing the clip library's short sounds. Call it
  // while setting up, not from inside a frame.
  void attach(Engine& engine);
  // Stops every sound, frees the chunks and closes the mixer; the engine's voices go silent.
  void close();

  // For checks: the mixer channel a voice sounds on (-1 when none, or not started yet), whether a
  // clip's chunk is made, and how many are.
  int channel_of(VoiceId voice) const;
  bool prepared(const AudioClip& clip) const;
  std::size_t chunk_count() const;
  // Blocks until the worker has opened the device and has nothing left to prepare (or the timeout passes).
  bool wait_prepared(double timeout_seconds) const;

 private:
  void install(Engine& engine);

  std::shared_ptr<detail::MixerState> state_;
};

}  // namespace platform::desktop
