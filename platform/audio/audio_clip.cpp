/*
 * Serves a clip's samples, given at once or rendered on first demand. samples() and the first
 * constructor spend the same once flag, so store() completes one time and the vector then stays
 * fixed for readers. peak() goes through samples(), so it renders a lazy clip and keeps the
 * result.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frames_(samples.size() / static_cast<std::size_t>(channels)) {
  assert(channels_ == 1 || channels_ == 2);
  assert(samples.size() % static_cast<std::size_t>(channels_) == 0);
  // Spends the flag here, so samples() never calls render_, which is empty for such a clip.
  std::call_once(once_, [&] { store(std::move(samples)); });
}

AudioClip::AudioClip(std::string name, int channels, std::size_t frames, std::function<std::vector<float>()> render)
    : name_(std::move(name)), channels_(channels), frames_(frames), render_(std::move(render)) {
  assert(channels_ == 1 || channels_ == 2);
  assert(render_);
}

void AudioClip::tidy(std::vector<float>& samples) const {
  const std::size_t want = frames_ * static_cast<std::size_t>(channels_);
  assert(samples.size() == want);
  samples.resize(want, 0.0f);  // the length promised up front is the one that counts
  // Clamping alone would let NaN through, so non-finite values become silence.
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

void AudioClip::store(std::vector<float> samples) const {
  tidy(samples);
  samples_ = std::move(samples);
  rendered_ = true;
}

bool AudioClip::rendered() const { return rendered_; }

const std::vector<float>& AudioClip::samples() const {
  // If render_ throws, the flag stays unset and the next call tries again.
  std::call_once(once_, [this] { store(render_()); });
  return samples_;
}

std::vector<std::int16_t> AudioClip::to_int16() const {
  // A clip nobody has rendered is rendered for this copy alone: a mixer keeps only its own.
  const bool own_copy = !rendered_ && render_;
  std::vector<float> once;
  if (own_copy) {
    once = render_();
    tidy(once);
  }
  const auto& in = own_copy ? once : samples();
  std::vector<std::int16_t> out(in.size());
  // 1 gives 32767 and -1 gives -32767, so clamped input cannot overflow.
  std::transform(in.begin(), in.end(), out.begin(),
                 [](float s) { return static_cast<std::int16_t>(std::lround(s * 32767.0f)); });
  return out;
}

float AudioClip::peak() const {
  float p = 0;
  for (float s : samples()) p = std::max(p, std::abs(s));
  return p;
}

}  // namespace platform
