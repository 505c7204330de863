#pragma once
// A sound held in memory: interleaved float PCM in [-1, 1] at 44.1 kHz, mono or stereo.
// A clip may be rendered lazily: its name and length are known at once, its samples are made on
// first use, so headless runs that never mix sound do not pay for rendering long music.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  // samples are interleaved by channel; channels is 1 or 2. Values outside [-1, 1] are clamped.
  AudioClip(std::string name, int channels, std::vector<float> samples);
  // Rendered on first access to the samples (thread-safe); render must return frames * channels
  // samples.
  AudioClip(std::string name, int channels, std::size_t frames, std::function<std::vector<float>()> render);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sample_rate() const { return kSampleRate; }
  std::size_t frames() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / kSampleRate; }
  bool rendered() const;
  const std::vector<float>& samples() const;
  // Sample of one channel at a frame.
  float at(std::size_t frame, int channel = 0) const {
    return samples()[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
  }
  // Signed 16-bit interleaved copy, the format mixers take. A lazy clip not rendered yet is
  // rendered for the copy only and stays unrendered, so its float samples are not held twice.
  std::vector<std::int16_t> to_int16() const;
  float peak() const;

 private:
  void tidy(std::vector<float>& samples) const;
  void store(std::vector<float> samples) const;

  std::string name_;
  int channels_;
  std::size_t frames_;
  std::function<std::vector<float>()> render_;  // never changed after construction: safe to call from any thread
  mutable std::once_flag once_;
  mutable std::vector<float> samples_;
  mutable std::atomic<bool> rendered_{false};
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace platform
