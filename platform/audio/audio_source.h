#pragma once
// A component that plays clips: one main voice (play/stop, optionally looping) and any number of
// overlapping one-shots. Hiding or destroying the source silences all of its voices; stop() ends
// the main voice only and lets one-shots ring out.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/component.h"

namespace platform {

class AudioSource : public Component {
 public:
  ClipPtr clip;
  // Read when play() starts the main voice.
  bool loop = false;
  // Play the clip from the start each time the source becomes enabled and shown.
  bool play_on_awake = false;

  float volume() const { return volume_; }
  // Clamped to [0, 1]; applies at once to what is playing.
  void set_volume(float volume);

  // Starts clip from its beginning, replacing the main voice if it is playing.
  void play();
  void stop();
  bool is_playing() const;
  // Seconds into the main voice's clip; 0 when it is not playing.
  double time() const;
  // Plays a clip once on top of everything this source plays, at volume() * volume_scale.
  void play_one_shot(ClipPtr one_shot, float volume_scale = 1.0f);

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  bool can_play(const char* what) const;
  AudioSystem* system() const;

  float volume_ = 1;
  VoiceId main_ = 0;
};

}  // namespace platform
