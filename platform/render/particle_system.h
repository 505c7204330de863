#pragma once
// A particle emitter described by a few numbers the backend can draw from; headless keeps only its
// state and clock. Particles leave the object along its forward axis within a cone; the backend
// derives each particle from `seed` and its index, so a replay looks the same.
#include "platform/engine/component.h"
#include "platform/render/color.h"

#include <cstdint>

namespace platform {

struct ParticleEmission {
  float duration = 5;  // seconds of emission per cycle
  bool looping = true;
  float start_lifetime = 1;  // seconds each particle lives
  float start_speed = 5;
  float start_size = 0.1f;
  Color start_color = colors::white;
  Color end_color = {1, 1, 1, 0};
  float rate_over_time = 10;  // particles per second while emitting
  int burst_count = 0;        // particles released at once when play starts
  int max_particles = 1000;
  float cone_angle = 25;  // degrees around the forward axis
  float gravity = 0;      // multiplier of 9.81 m/s^2 downwards
  std::uint32_t seed = 1;
};

class ParticleSystem : public Component {
 public:
  ParticleEmission emission;
  // Plays each time the component is enabled (its object shown); set it before the object is
  // shown, or in a scene builder, for it to take effect.
  bool play_on_awake = true;

  // From the start; does nothing while already playing.
  void play();
  // Emission ends; particles already out live on unless cleared.
  void stop(bool clear = false);
  void clear() { stopped_at_ = -1; }
  // Emitting, or a non-looping cycle still has living particles.
  bool is_playing() const { return playing_; }
  bool is_emitting() const;
  // Scaled seconds since the last play.
  double time() const { return elapsed_; }
  int play_count() const { return play_count_; }
  // Particles released since the last play (bursts included), capped at max_particles.
  int emitted_count() const;
  // Seconds since a stop whose particles may still be alive; negative when there are none.
  double stopped_for() const { return stopped_at_ < 0 ? -1 : elapsed_ - stopped_at_; }

  void on_enable() override;
  void on_disable() override { stop(true); }
  void update() override;

 private:
  bool playing_ = false;
  double elapsed_ = 0;
  double stopped_at_ = -1;
  int play_count_ = 0;
};

}  // namespace platform
