#include "content/sounds.h"

#include "platform/device/log.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace content {

using platform::AudioClip;
using platform::ClipPtr;

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

using Buffer = std::vector<float>;

std::size_t samples_for(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// splitmix64: tiny, fast and the same on every platform (std distributions are not).
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  float next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0);  // [-1, 1)
  }

 private:
  std::uint64_t state_;
};

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Linear rise from silence, so no clip starts with a click.
double attack(double t, double seconds) { return seconds <= 0 ? 1.0 : std::min(1.0, t / seconds); }

// Ends an effect on exact silence over its last few milliseconds and scales it to a peak.
void finish_effect(Buffer& b, float peak, double fade_seconds = 0.005) {
  const std::size_t fade = std::min(b.size(), samples_for(fade_seconds));
  for (std::size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  float p = 0;
  for (float s : b) p = std::max(p, std::abs(s));
  if (p > 0)
    for (float& s : b) s *= peak / p;
}

// A decaying partial: sin(2 pi f t) * gain * exp(-t / tau).
void add_partial(Buffer& b, std::size_t start, double hz, double gain, double tau, double rise = 0.001) {
  for (std::size_t i = start; i < b.size(); ++i) {
    const double t = static_cast<double>(i - start) / kRate;
    b[i] += static_cast<float>(std::sin(kTwoPi * hz * t) * gain * std::exp(-t / tau) * attack(t, rise));
  }
}

// Low-passed noise burst; alpha near 1 keeps more of the highs.
void add_noise_burst(Buffer& b, Noise& rng, double gain, double tau, double alpha, double rise = 0.0005) {
  double lp = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    lp += alpha * (rng.next() - lp);
    b[i] += static_cast<float>(lp * gain * std::exp(-t / tau) * attack(t, rise));
  }
}

Buffer thock(double seconds) {
  Buffer b(samples_for(seconds), 0.0f);
  // body: a low-mid thump whose pitch drops quickly, like a ball giving under the face
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 150.0 + 90.0 * std::exp(-t / 0.012);
    phase += kTwoPi * hz / kRate;
    const double body = std::sin(phase) * std::exp(-t / 0.020) + 0.3 * std::sin(2.3 * phase) * std::exp(-t / 0.010);
    b[i] += static_cast<float>(body * attack(t, 0.0008));
  }
  Noise rng(0x7110C4);
  add_noise_burst(b, rng, 0.5, 0.004, 0.35);
  finish_effect(b, 0.9f);
  return b;
}

Buffer plink(double seconds) {
  Buffer b(samples_for(seconds), 0.0f);
  const double hz = midi_hz(88);  // E6
  add_partial(b, 0, hz, 1.0, 0.090);
  add_partial(b, 0, hz * 2.0, 0.4, 0.050);
  add_partial(b, 0, hz * 2.76, 0.2, 0.030);  // slightly inharmonic: the cup rings like metal
  Noise rng(0x9E11C);
  Buffer tick(samples_for(0.004), 0.0f);
  add_noise_burst(tick, rng, 0.3, 0.001, 0.8);
  for (std::size_t i = 0; i < tick.size(); ++i) b[i] += tick[i];
  finish_effect(b, 0.8f, 0.010);
  return b;
}

Buffer ui_click(double seconds, double hz, std::uint64_t seed) {
  Buffer b(samples_for(seconds), 0.0f);
  add_partial(b, 0, hz, 1.0, 0.006, 0.0005);
  Noise rng(seed);
  add_noise_burst(b, rng, 0.3, 0.002, 0.9);
  finish_effect(b, 0.7f);
  return b;
}

Buffer click_start(double seconds) {
  Buffer b(samples_for(seconds), 0.0f);
  add_partial(b, 0, 1400.0, 1.0, 0.012, 0.0005);
  add_partial(b, samples_for(0.050), 2100.0, 1.0, 0.015, 0.0005);
  finish_effect(b, 0.7f);
  return b;
}

Buffer fail(double seconds) {
  Buffer b(samples_for(seconds), 0.0f);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double vibrato = t > 0.3 ? 1.0 + 0.015 * std::sin(kTwoPi * 5.5 * (t - 0.3)) : 1.0;
    const double hz = 440.0 * std::pow(2.0, -t / 0.75) * vibrato;
    phase += kTwoPi * hz / kRate;
    const double tone = std::sin(phase) + 0.15 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase);
    const double tail = std::clamp((0.9 - t) / 0.3, 0.0, 1.0);
    b[i] = static_cast<float>(tone * attack(t, 0.010) * tail);
  }
  finish_effect(b, 0.7f);
  return b;
}

void add_bell(Buffer& b, std::size_t start, double hz, double gain, double tau) {
  add_partial(b, start, hz, gain, tau, 0.003);
  add_partial(b, start, hz * 2, gain * 0.35, tau * 0.6, 0.003);
  add_partial(b, start, hz * 3, gain * 0.10, tau * 0.4, 0.003);
}

Buffer complete(double seconds) {
  Buffer b(samples_for(seconds), 0.0f);
  const std::array<double, 4> notes{72, 76, 79, 84};  // C5 E5 G5 C6
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const bool last = k + 1 == notes.size();
    add_bell(b, samples_for(0.12 * static_cast<double>(k)), midi_hz(notes[k]), 1.0, last ? 0.45 : 0.25);
  }
  for (double n : {72.0, 76.0, 79.0}) add_bell(b, samples_for(0.36), midi_hz(n), 0.25, 0.45);
  finish_effect(b, 0.8f, 0.050);
  return b;
}

Buffer wallhit(double seconds) {
  Buffer b(samples_for(seconds), 0.0f);
  add_partial(b, 0, 95.0, 1.0, 0.030);
  add_partial(b, 0, 240.0, 0.6, 0.015);
  add_partial(b, 0, 520.0, 0.3, 0.008);
  Noise rng(0xBA11);
  add_noise_burst(b, rng, 0.4, 0.005, 0.2);
  finish_effect(b, 0.85f);
  return b;
}

Buffer pickup(double seconds) {
  Buffer b(samples_for(seconds), 0.0f);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 600.0 * std::pow(1400.0 / 600.0, t / 0.25);
    phase += kTwoPi * hz / kRate;
    b[i] = static_cast<float>((std::sin(phase) + 0.25 * std::sin(2 * phase)) * attack(t, 0.005) * std::exp(-t / 0.12));
  }
  finish_effect(b, 0.7f);
  return b;
}

// ------------------------------------------------------------------ music

struct Chord {
  int root;  // midi note, octave 3
  bool minor;
};

struct Song {
  int bpm;
  int beats_per_chord;
  std::vector<Chord> chords;
  std::vector<int> arp;  // per eighth note: index into root, third, fifth, octave; -1 rests
  double pad, bass, arp_gain;
};

// One partial of a note: frequency ratio to the note's pitch, and gain.
struct Partial {
  double ratio, gain;
};

// Notes are written modulo the loop length, so a tail that runs past the end sounds at the start:
// the loop is seamless by construction.
class LoopWriter {
 public:
  explicit LoopWriter(std::size_t length) : b_(length, 0.0f) {}
  void note(std::size_t start, double seconds, double hz, double gain, double rise, double tau,
            std::initializer_list<Partial> partials) {
    const std::size_t n = samples_for(seconds);
    const std::size_t fade = std::min(n, samples_for(0.030));
    const std::size_t rise_n = std::max<std::size_t>(1, samples_for(rise));
    // Oscillators as rotating phasors and the decay as a running product: a sin and an exp per
    // sample made the loops slow to build.
    constexpr std::size_t kMax = 4;
    assert(partials.size() <= kMax);
    double re[kMax] = {}, im[kMax] = {}, c[kMax] = {}, sn[kMax] = {}, g[kMax] = {};  // plain arrays: fast in debug builds too
    std::size_t k = 0;
    for (const Partial& p : partials) {
      const double w = kTwoPi * hz * p.ratio / kRate;
      re[k] = 1.0;
      c[k] = std::cos(w);
      sn[k] = std::sin(w);
      g[k] = p.gain * gain;
      ++k;
    }
    const double decay_step = tau > 0 ? std::exp(-1.0 / (tau * kRate)) : 1.0;
    double decay = 1.0;
    std::size_t at = start % b_.size();
    float* out = b_.data();
    const std::size_t size = b_.size();
    for (std::size_t i = 0; i < n; ++i) {
      double v = 0;
      for (std::size_t j = 0; j < k; ++j) {
        v += g[j] * im[j];
        const double r = re[j] * c[j] - im[j] * sn[j];
        im[j] = re[j] * sn[j] + im[j] * c[j];
        re[j] = r;
      }
      double env = decay;
      if (i < rise_n) env *= static_cast<double>(i) / static_cast<double>(rise_n);
      if (n - i < fade) env *= static_cast<double>(n - i) / static_cast<double>(fade);
      decay *= decay_step;
      out[at] += static_cast<float>(v * env);
      if (++at == size) at = 0;
    }
  }
  Buffer take() { return std::move(b_); }

 private:
  Buffer b_;
};

std::size_t beat_frames(const Song& s) {
  assert(44100 * 60 % s.bpm == 0);  // whole samples a beat, so notes land exactly
  return static_cast<std::size_t>(44100 * 60 / s.bpm);
}

std::size_t music_frames(const Song& s) {
  return beat_frames(s) * static_cast<std::size_t>(s.beats_per_chord) * s.chords.size();
}

Buffer music(const Song& s) {
  const std::size_t beat = beat_frames(s);
  const double beat_s = 60.0 / s.bpm;
  const std::size_t chord_len = beat * static_cast<std::size_t>(s.beats_per_chord);
  LoopWriter w(music_frames(s));
  for (std::size_t c = 0; c < s.chords.size(); ++c) {
    const Chord& ch = s.chords[c];
    const std::array<int, 4> tones{0, ch.minor ? 3 : 4, 7, 12};
    const std::size_t at = c * chord_len;
    const double chord_s = beat_s * s.beats_per_chord;
    // pad: soft swell held through the chord, released into the next one
    for (int k = 0; k < 3; ++k) {
      const double hz = midi_hz(ch.root + 12 + tones[static_cast<std::size_t>(k)]);
      // a slightly detuned twin gives a gentle chorus
      w.note(at, chord_s + 0.6, hz, s.pad / 3, 0.3, chord_s * 1.5, {{1.0, 1.0}, {1.003, 0.5}, {2.0, 0.12}});
    }
    // bass: the root on every half chord
    for (int half = 0; half < 2; ++half)
      w.note(at + static_cast<std::size_t>(half) * chord_len / 2, chord_s / 2 + 0.1, midi_hz(ch.root - 12), s.bass,
             0.008, 0.4, {{1.0, 1.0}, {2.0, 0.2}});
    // arpeggio: plucked eighth notes
    const std::size_t eighths = static_cast<std::size_t>(s.beats_per_chord) * 2;
    for (std::size_t e = 0; e < eighths; ++e) {
      const int idx = s.arp[e % s.arp.size()];
      if (idx < 0) continue;
      w.note(at + e * beat / 2, 0.6, midi_hz(ch.root + 24 + tones[static_cast<std::size_t>(idx)]), s.arp_gain, 0.004,
             0.18, {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}});
    }
  }
  Buffer b = w.take();
  float p = 0;
  for (float v : b) p = std::max(p, std::abs(v));
  if (p > 0)
    for (float& v : b) v *= 0.5f / p;
  // Start on a rising zero crossing: the rotation keeps the loop seamless and both ends near zero.
  for (std::size_t i = 1; i < b.size(); ++i)
    if (b[i - 1] < 0 && b[i] >= 0) {
      std::rotate(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(i), b.end());
      break;
    }
  return b;
}

// C3 48, D3 50, E3 52, F3 53, G3 55, A3 57, Bb3 58
const Song kMenu{120, 4, {{48, false}, {57, true}, {53, false}, {55, false}, {52, true}, {57, true}, {50, true}, {55, false}},
                 {0, 1, 2, 3, 2, 1, 0, 2}, 0.5, 0.5, 0.35};
const Song kGameplay{140, 4, {{53, false}, {48, false}, {50, true}, {58, false}, {53, false}, {48, false}, {58, false}, {48, false}},
                     {0, 2, 1, 3, 0, 2, 3, 1}, 0.45, 0.55, 0.4};
const Song kFail{84, 4, {{57, true}, {53, false}, {50, true}, {52, false}}, {0, -1, 1, -1, 2, -1, 1, -1}, 0.6, 0.45, 0.3};
const Song kComplete{120, 4, {{48, false}, {53, false}, {55, false}, {48, false}}, {0, 1, 2, 3, 3, 2, 1, 2}, 0.45, 0.45, 0.45};

// An effect is made from its length in seconds, a music loop from its song.
struct Recipe {
  std::string_view name;
  int channels;
  double seconds;
  Buffer (*effect)(double seconds) = nullptr;
  const Song* song = nullptr;
};

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> all{
      {clips::thock, 1, 0.080, thock},
      {clips::plink, 1, 0.300, plink},
      {clips::click, 1, 0.040, [](double s) { return ui_click(s, 1800.0, 0xC11C); }},
      {clips::click_back, 1, 0.045, [](double s) { return ui_click(s, 1200.0, 0xBAC4); }},
      {clips::click_start, 1, 0.120, click_start},
      {clips::fail, 1, 0.900, fail},
      {clips::complete, 1, 1.300, complete},
      {clips::wallhit, 1, 0.120, wallhit},
      {clips::pickup, 1, 0.250, pickup},
      {clips::music_menu, 1, 0, nullptr, &kMenu},
      {clips::music_gameplay, 1, 0, nullptr, &kGameplay},
      {clips::music_fail, 1, 0, nullptr, &kFail},
      {clips::music_complete, 1, 0, nullptr, &kComplete},
  };
  return all;
}

}  // namespace

ClipPtr synthesise_clip(std::string_view name) {
  for (const Recipe& r : recipes()) {
    if (r.name != name) continue;
    // Every clip renders when its samples are first asked for: a mixer that takes its own 16-bit
    // copy leaves the float samples unmade rather than held beside it.
    if (r.song) {
      const Song* song = r.song;
      return std::make_shared<const AudioClip>(std::string(name), r.channels, music_frames(*song),
                                               [song] { return music(*song); });
    }
    const Recipe* recipe = &r;
    return std::make_shared<const AudioClip>(std::string(name), r.channels, samples_for(r.seconds),
                                             [recipe] { return recipe->effect(recipe->seconds); });
  }
  return nullptr;
}

const std::vector<std::string_view>& sound_names() {
  static const std::vector<std::string_view> all = [] {
    std::vector<std::string_view> out;
    for (const Recipe& r : recipes()) out.push_back(r.name);
    return out;
  }();
  return all;
}

void register_sounds(platform::ClipLibrary& library) {
  // Each launch registers them; clips made by an earlier launch in the process stay made.
  for (std::string_view name : sound_names())
    if (!library.has(name)) library.add(name, [name] { return synthesise_clip(name); });
}

}  // namespace content
