#include "content/sounds.h"
#include "platform/audio/clip_library.h"
#include "platform/device/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace platform;
using namespace content;

namespace {

ClipLibrary& sounds() {
  static ClipLibrary library;
  static const bool registered = (register_sounds(library), true);
  (void)registered;
  return library;
}

// Rough pitch from the zero-crossing rate over part of a clip, in Hz.
double crossing_hz(const AudioClip& c, double from_s, double to_s) {
  const auto a = static_cast<std::size_t>(from_s * c.sample_rate());
  const auto b = std::min(c.frames(), static_cast<std::size_t>(to_s * c.sample_rate()));
  int crossings = 0;
  for (std::size_t i = a + 1; i < b; ++i)
    if ((c.at(i - 1) < 0) != (c.at(i) < 0)) ++crossings;
  return crossings / 2.0 / (static_cast<double>(b - a) / c.sample_rate());
}

double rms(const AudioClip& c) {
  double sum = 0;
  for (float s : c.samples()) sum += double(s) * s;
  return std::sqrt(sum / static_cast<double>(c.samples().size()));
}

struct Expect {
  std::string_view name;
  double min_s, max_s;
  bool music;
};

const Expect kClips[] = {
    {clips::thock, 0.07, 0.09, false},       {clips::plink, 0.25, 0.35, false},
    {clips::click, 0.02, 0.06, false},       {clips::click_back, 0.02, 0.06, false},
    {clips::click_start, 0.08, 0.15, false}, {clips::fail, 0.6, 1.2, false},
    {clips::complete, 0.8, 1.6, false},      {clips::wallhit, 0.08, 0.16, false},
    {clips::pickup, 0.15, 0.35, false},      {clips::music_menu, 8, 16, true},
    {clips::music_gameplay, 8, 16, true},    {clips::music_fail, 8, 16, true},
    {clips::music_complete, 8, 16, true},
};

TEST(ClipLibrary, EveryClipIsAudibleInRangeAndTheRightLength) {
  ASSERT_EQ(sound_names().size(), std::size(kClips));
  for (const Expect& x : kClips) {
    SCOPED_TRACE(std::string(x.name));
    const ClipPtr c = sounds().get(x.name);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name(), x.name);
    EXPECT_EQ(c->sample_rate(), 44100);
    EXPECT_GE(c->length(), x.min_s);
    EXPECT_LE(c->length(), x.max_s);
    EXPECT_TRUE(std::all_of(c->samples().begin(), c->samples().end(),
                            [](float s) { return std::isfinite(s) && s >= -1.0f && s <= 1.0f; }));
    EXPECT_GT(c->peak(), 0.3f);
    EXPECT_LT(c->peak(), 0.95f) << "headroom so overlapping sounds do not clip at once";
    EXPECT_GT(rms(*c), x.music ? 0.05 : 0.02);
    // effects rise from and fall back to silence, so neither end clicks
    const float first = c->at(0), last = c->at(c->frames() - 1);
    EXPECT_LE(std::abs(first), 0.02f);
    EXPECT_LE(std::abs(last), 0.02f);
  }
}

TEST(ClipLibrary, MusicLoopsJoinWithoutAJump) {
  for (const Expect& x : kClips) {
    if (!x.music) continue;
    SCOPED_TRACE(std::string(x.name));
    const ClipPtr c = sounds().get(x.name);
    ASSERT_TRUE(c);
    const std::size_t n = c->frames();
    float steepest = 0;
    double mean = 0;
    for (std::size_t i = 1; i < n; ++i) steepest = std::max(steepest, std::abs(c->at(i) - c->at(i - 1)));
    for (std::size_t i = 0; i < n; ++i) mean += c->at(i);
    const float seam = std::abs(c->at(0) - c->at(n - 1));
    EXPECT_LE(seam, steepest) << "the wrap from the last sample to the first must be no sharper than the music itself";
    EXPECT_LE(seam, 0.02f);
    EXPECT_LT(std::abs(mean / static_cast<double>(n)), 0.01) << "no offset";
    // the second half is not a fade: the loop keeps its level right up to the seam
    const double head = crossing_hz(*c, 0, 0.5), tail = crossing_hz(*c, c->length() - 0.5, c->length());
    EXPECT_GT(head, 50);
    EXPECT_GT(tail, 50);
    float tail_peak = 0;
    for (std::size_t i = n - n / 8; i < n; ++i) tail_peak = std::max(tail_peak, std::abs(c->at(i)));
    EXPECT_GT(tail_peak, 0.1f);
  }
}

TEST(ClipLibrary, EffectsSoundLikeTheirNames) {
  auto clip = [](std::string_view n) { return sounds().get(n); };
  // a low thump for the putter, a bright ring for the cup, a knock lower still for a wall
  EXPECT_LT(crossing_hz(*clip(clips::thock), 0.005, 0.05), 450);
  EXPECT_GT(crossing_hz(*clip(clips::plink), 0.01, 0.2), 1000);
  EXPECT_LT(crossing_hz(*clip(clips::wallhit), 0.005, 0.08), 400);
  EXPECT_GT(crossing_hz(*clip(clips::click), 0.0, 0.02), 1000);
  // the fail sound falls, the pickup rises, the jingle climbs note by note
  const auto& f = *clip(clips::fail);
  EXPECT_GT(crossing_hz(f, 0.0, 0.2), 1.5 * crossing_hz(f, 0.5, 0.7));
  const auto& p = *clip(clips::pickup);
  EXPECT_LT(crossing_hz(p, 0.0, 0.08), crossing_hz(p, 0.15, 0.23));
  const auto& j = *clip(clips::complete);
  EXPECT_LT(crossing_hz(j, 0.01, 0.11), crossing_hz(j, 0.25, 0.35));
}

TEST(ClipLibrary, SynthesisIsReproducibleAndShared) {
  for (std::string_view n : {clips::thock, clips::wallhit, clips::music_fail}) {
    const ClipPtr a = synthesise_clip(n), b = synthesise_clip(n);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->samples(), b->samples()) << n;
  }
  ClipLibrary library;
  register_sounds(library);
  const ClipPtr made = library.get(clips::plink);
  EXPECT_EQ(library.get(clips::plink), made);
  register_sounds(library);  // the next launch in the process: what was made stays made
  EXPECT_EQ(library.get(clips::plink), made);
  EXPECT_TRUE(library.has(clips::music_menu));
  EXPECT_FALSE(library.has("music_Menu"));
  EXPECT_EQ(library.get("music_Menu"), nullptr);
}

TEST(ClipLibrary, MusicKnowsItsLengthBeforeItIsRendered) {
  const ClipPtr c = synthesise_clip(clips::music_menu);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->rendered());
  EXPECT_DOUBLE_EQ(c->length(), 16.0);  // 32 beats at 120 bpm
  // A mixer's copy leaves the clip unrendered, and matches what rendering it gives.
  const std::vector<std::int16_t> pcm = c->to_int16();
  EXPECT_FALSE(c->rendered());
  EXPECT_EQ(c->samples().size(), c->frames());
  EXPECT_EQ(c->to_int16(), pcm);
  EXPECT_TRUE(c->rendered());
  const ClipPtr effect = synthesise_clip(clips::thock);
  EXPECT_FALSE(effect->rendered()) << "effects too are made when first asked for";
  EXPECT_DOUBLE_EQ(effect->length(), 0.080);
}

TEST(ClipLibrary, UnknownNameIsNullAndLogged) {
  log::clear_captured();
  EXPECT_EQ(sounds().get("kazoo"), nullptr);
  EXPECT_EQ(synthesise_clip("kazoo"), nullptr);
  EXPECT_EQ(log::count_containing("No audio clip named \"kazoo\"", log::Level::error), 1u);
}

TEST(AudioClip, SamplesAreClampedAndConvertToInt16) {
  const AudioClip c("t", 2, {1.0f, -1.0f, 0.5f, 2.0f, -3.0f, NAN});
  EXPECT_EQ(c.frames(), 3u);
  EXPECT_DOUBLE_EQ(c.length(), 3.0 / 44100);
  EXPECT_EQ(c.at(1, 1), 1.0f);
  EXPECT_EQ(c.at(2, 0), -1.0f);
  EXPECT_EQ(c.at(2, 1), 0.0f);
  EXPECT_EQ(c.to_int16(), (std::vector<std::int16_t>{32767, -32767, 16384, 32767, -32767, 0}));
}

}  // namespace
