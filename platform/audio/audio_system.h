#pragma once
// The sounds playing now, one voice per play or one-shot, and a log of every start so headless
// runs can be checked. A backend (the desktop mixer) is told about starts, stops and volume
// changes; headless runs have none.
//
// Sound runs on the real clock, as a phone's mixer does: time scale does not stretch a clip. A
// voice that does not loop counts as playing until its clip's length of real time has passed
// since it started (engine unscaled time).
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioSource;

using VoiceId = std::uint64_t;  // 0: none

struct Voice {
  VoiceId id = 0;
  Ref<AudioSource> source;
  ClipPtr clip;
  float volume_scale = 1;  // the one-shot's scale; 1 for play()
  bool one_shot = false;
  bool loop = false;
  double started_real = 0;  // engine unscaled time
};

// One start, as recorded.
struct AudioStart {
  double real_time;    // engine unscaled time
  double scaled_time;  // engine scaled time
  std::int64_t frame;
  std::string source;  // the source's object name
  std::string clip;
  float volume;        // the source's volume at the start
  float volume_scale;  // one-shot scale, 1 for play()
  bool one_shot;
  bool loop;
  float effective_volume() const { return volume * volume_scale; }
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void on_start(const Voice& voice, float volume) = 0;
  virtual void on_stop(const Voice& voice) = 0;
  // The voice's loudness changed (source volume times the one-shot scale).
  virtual void set_volume(const Voice& voice, float volume) = 0;
};

class AudioSystem : public System {
 public:
  // The engine's audio system, added on first use.
  static AudioSystem& of(Engine& engine);
  explicit AudioSystem(Engine& engine) : engine_(engine) {}
  ~AudioSystem() override;

  void set_backend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
  AudioBackend* backend() const { return backend_.get(); }

  // Voices still sounding (finished ones leave at the next frame start).
  const std::vector<Voice>& voices() const { return voices_; }
  std::vector<const Voice*> voices_of(const AudioSource& source) const;
  bool is_sounding(VoiceId id) const;
  // Seconds into the clip (wrapped for a loop); negative when the voice is gone.
  double position(VoiceId id) const;

  // The most recent starts, oldest first (the oldest are dropped past kLogCap).
  static constexpr std::size_t kLogCap = 10000;
  const std::deque<AudioStart>& starts() const { return starts_; }
  std::vector<AudioStart> starts_of_clip(std::string_view clip) const;
  std::size_t total_starts() const { return total_starts_; }
  void clear_log() { starts_.clear(); }

  // Used by AudioSource.
  VoiceId start(AudioSource& source, ClipPtr clip, float volume_scale, bool one_shot, bool loop);
  void stop(VoiceId id);
  void stop_all_of(const AudioSource& source);
  void volume_changed(const AudioSource& source);

  void begin_frame() override;

 private:
  double now() const { return engine_.time().unscaled_time(); }
  bool finished(const Voice& v) const;
  float loudness(const Voice& v) const;
  void remove_if(const std::function<bool(const Voice&)>& pred);

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  std::deque<AudioStart> starts_;
  std::size_t total_starts_ = 0;
  VoiceId next_id_ = 1;
};

}  // namespace platform
