/*
 * Keeps the list of playing voices and judges by the engine clock alone which still sound, so the
 * queries work without a backend. start() appends a voice and a log entry; stop(), stop_all_of()
 * and begin_frame() take voices out through remove_if(), which tells the backend. A voice whose
 * time is up stays listed until the next begin_frame(), so the queries test finished() themselves.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioSystem& AudioSystem::of(Engine& engine) {
  if (auto* s = engine.system<AudioSystem>()) return *s;
  return engine.add_system<AudioSystem>(engine);
}

AudioSystem::~AudioSystem() {
  if (backend_)
    for (const Voice& v : voices_) backend_->on_stop(v);
}

// The pointers lead into voices_, so the next start or removal can leave them dangling; use them
// at once.
std::vector<const Voice*> AudioSystem::voices_of(const AudioSource& source) const {
  std::vector<const Voice*> out;
  for (const Voice& v : voices_)
    if (v.source.get() == &source && !finished(v)) out.push_back(&v);
  return out;
}

// A loop never finishes by itself. A 0.3 s clip started at 10.0 is finished from 10.3 on.
bool AudioSystem::finished(const Voice& v) const {
  return !v.loop && now() - v.started_real >= v.clip->length();
}

float AudioSystem::loudness(const Voice& v) const {
  const AudioSource* s = v.source.get();
  return (s ? s->volume() : 0.0f) * v.volume_scale;
}

bool AudioSystem::is_sounding(VoiceId id) const {
  if (id == 0) return false;
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  return it != voices_.end() && !finished(*it);
}

// Returns -1 when gone because 0 is a valid position. A loop of 8 s started 19 s ago gives 3; the
// length test avoids fmod by zero, which is NaN.
double AudioSystem::position(VoiceId id) const {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  if (it == voices_.end() || finished(*it)) return -1;
  const double t = now() - it->started_real;
  const double len = it->clip->length();
  return it->loop && len > 0 ? std::fmod(t, len) : t;
}

std::vector<AudioStart> AudioSystem::starts_of_clip(std::string_view clip) const {
  std::vector<AudioStart> out;
  for (const AudioStart& s : starts_)
    if (s.clip == clip) out.push_back(s);
  return out;
}

VoiceId AudioSystem::start(AudioSource& source, ClipPtr clip, float volume_scale, bool one_shot, bool loop) {
  Voice v;
  v.id = next_id_++;
  v.source = source;
  v.clip = std::move(clip);
  v.volume_scale = volume_scale;
  v.one_shot = one_shot;
  v.loop = loop && !one_shot;
  v.started_real = now();

  const Time& t = engine_.time();
  // The name is read through v.clip because the parameter was moved from above; the clip must not
  // be null.
  starts_.push_back({t.unscaled_time(), t.time(), t.frame_count(), source.object().name(), v.clip->name(),
                     source.volume(), volume_scale, v.one_shot, v.loop});
  ++total_starts_;
  if (starts_.size() > kLogCap) starts_.pop_front();

  // From here v is moved from, so the backend and the caller are served from voices_.back().
  voices_.push_back(std::move(v));
  if (backend_) backend_->on_start(voices_.back(), loudness(voices_.back()));
  return voices_.back().id;
}

// The stable partition keeps the remaining voices in start order. Removed ones are moved to their
// own vector before the erase, so on_stop() gets intact voices that voices_ no longer holds.
void AudioSystem::remove_if(const std::function<bool(const Voice&)>& pred) {
  auto gone = std::stable_partition(voices_.begin(), voices_.end(), [&](const Voice& v) { return !pred(v); });
  std::vector<Voice> removed(std::make_move_iterator(gone), std::make_move_iterator(voices_.end()));
  voices_.erase(gone, voices_.end());
  if (backend_)
    for (const Voice& v : removed) backend_->on_stop(v);
}

void AudioSystem::stop(VoiceId id) {
  if (id != 0) remove_if([&](const Voice& v) { return v.id == id; });
}

// Takes the main voice and one-shots alike.
void AudioSystem::stop_all_of(const AudioSource& source) {
  const Handle h = source.handle();
  remove_if([&](const Voice& v) { return v.source.handle() == h; });
}

void AudioSystem::volume_changed(const AudioSource& source) {
  if (!backend_) return;
  for (const Voice& v : voices_)
    if (v.source.get() == &source) backend_->set_volume(v, loudness(v));
}

void AudioSystem::begin_frame() {
  // Finished voices leave; so would any whose source is gone (on_destroy normally removes them).
  remove_if([&](const Voice& v) { return finished(v) || !v.source; });
}

}  // namespace platform
