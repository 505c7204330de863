/*
 * Plays one main clip and overlapping one-shots through the engine's AudioSystem, keeping just the
 * main voice's id in main_, reset to 0 once stopped. Starting a sound needs an active, enabled
 * source and a clip. Stopping and querying look the system up first and leave it out if there is
 * none.
 */
#include "platform/audio/audio_source.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

#include <algorithm>

namespace platform {

AudioSystem* AudioSource::system() const { return engine().system<AudioSystem>(); }

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (auto* s = system()) s->volume_changed(*this);
}

bool AudioSource::can_play(const char* what) const {
  if (!is_active_and_enabled()) {
    log::warning("AudioSource on \"{}\": cannot {} while the source is disabled or hidden", object().name(), what);
    return false;
  }
  return true;
}

void AudioSource::play() {
  if (!can_play("play")) return;
  if (!clip) {
    log::warning("AudioSource on \"{}\": play without a clip", object().name());
    return;
  }
  auto& s = AudioSystem::of(engine());
  // The old voice goes first: its id is about to be overwritten, and stop() could not reach it
  // afterwards.
  s.stop(main_);
  main_ = s.start(*this, clip, 1.0f, false, loop);
}

void AudioSource::stop() {
  if (auto* s = system()) s->stop(main_);
  main_ = 0;
}

bool AudioSource::is_playing() const {
  const auto* s = system();
  return s && s->is_sounding(main_);
}

double AudioSource::time() const {
  const auto* s = system();
  const double t = s ? s->position(main_) : -1;
  // A negative position, as used above for a missing system, is reported as 0.
  return t < 0 ? 0 : t;
}

void AudioSource::play_one_shot(ClipPtr one_shot, float volume_scale) {
  if (!can_play("play a one-shot")) return;
  if (!one_shot) {
    log::warning("AudioSource on \"{}\": play_one_shot without a clip", object().name());
    return;
  }
  // The returned id is not kept, so stop() does not end a one-shot; disabling or destroying the
  // source does.
  AudioSystem::of(engine()).start(*this, std::move(one_shot), std::max(0.0f, volume_scale), true, false);
}

void AudioSource::on_enable() {
  if (play_on_awake && clip) play();
}

void AudioSource::on_disable() {
  if (auto* s = system()) s->stop_all_of(*this);
  main_ = 0;
}

void AudioSource::on_destroy() {
  if (auto* s = system()) s->stop_all_of(*this);
  main_ = 0;
}

}  // namespace platform
