/*
 * Runs the clock of a particle effect and derives its state from it, without simulating particles.
 * play restarts the clock, update advances it, and stop records the moment emission ended so that
 * particles already out can finish their lives.
 */
#include "platform/render/particle_system.h"

#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ParticleSystem::on_enable() {
  if (play_on_awake) play();
}

void ParticleSystem::play() {
  if (playing_) return;
  playing_ = true;
  elapsed_ = 0;
  stopped_at_ = -1;
  ++play_count_;
}

void ParticleSystem::stop(bool clear) {
  // Stopping again without clear keeps the time of the first stop.
  if (playing_) stopped_at_ = clear ? -1 : elapsed_;
  else if (clear) stopped_at_ = -1;
  playing_ = false;
}

bool ParticleSystem::is_emitting() const {
  return playing_ && (emission.looping || elapsed_ < emission.duration);
}

int ParticleSystem::emitted_count() const {
  if (play_count_ == 0) return 0;
  double emit_time = elapsed_;
  if (!emission.looping) emit_time = std::min(emit_time, static_cast<double>(emission.duration));
  if (stopped_at_ >= 0) emit_time = std::min(emit_time, stopped_at_);
  // A burst of 5 and a rate of 10 give 5 + floor(12.5) = 17 after 1.25 seconds.
  const double n = emission.burst_count + std::floor(std::max(0.0f, emission.rate_over_time) * emit_time);
  return static_cast<int>(std::min(n, static_cast<double>(std::max(0, emission.max_particles))));
}

void ParticleSystem::update() {
  if (!playing_ && stopped_at_ < 0) return;
  elapsed_ += engine().time().delta_time();
  // Playing lasts until the final particle has died: 5 seconds of emission and a lifetime of 1 end
  // at 6.
  if (playing_ && !emission.looping && elapsed_ >= emission.duration + emission.start_lifetime) playing_ = false;
  if (!playing_ && stopped_at_ >= 0 && elapsed_ - stopped_at_ >= emission.start_lifetime) stopped_at_ = -1;
}

}  // namespace platform
