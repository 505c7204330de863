// SDL2_mixer behind the engine's voices, on SDL's dummy audio driver (no sound card needed).
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/desktop/audio/mixer_audio.h"
#include "platform/device/log.h"
#include "platform/engine/headless.h"
#include "platform/engine/object.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

using namespace platform;
using namespace platform::desktop;

namespace {

ClipPtr tone(std::string name, double seconds, int channels = 1) {
  const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
  std::vector<float> s(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.25f * std::sin(static_cast<float>(i) * 0.05f);
  return std::make_shared<AudioClip>(std::move(name), channels, std::move(s));
}

struct Mixer : testing::Test {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  MixerAudio mixer;
  AudioSource* source = nullptr;

  void SetUp() override {
    // What the library holds is the game's business; these two stand for its effects and music.
    ClipLibrary::shared().add("test_effect", [] { return tone("test_effect", 0.2); });
    ClipLibrary::shared().add("test_music", [] {
      return std::make_shared<const AudioClip>("test_music", 1, std::size_t{20 * AudioClip::kSampleRate},
                                               [] { return std::vector<float>(20 * AudioClip::kSampleRate, 0.1f); });
    });
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(mixer.open()) << SDL_GetError();
    mixer.attach(e);
    source = &e.create_object("speaker").add_component<AudioSource>();
  }

  const Voice* newest() const {
    const auto& v = AudioSystem::of(e).voices();
    return v.empty() ? nullptr : &v.back();
  }
};

}  // namespace

TEST(ChunkSamples, SixteenBitMonoWithStereoMixedDown) {
  const auto mono = std::make_shared<AudioClip>("m", 1, std::vector<float>{0.0f, 1.0f, -1.0f, 0.5f, 2.0f});
  EXPECT_EQ(chunk_samples(*mono), (std::vector<std::int16_t>{0, 32767, -32767, 16384, 32767}));
  const auto stereo = std::make_shared<AudioClip>("s", 2, std::vector<float>{0.25f, -0.25f, 1.0f, 0.0f, -1.0f, -1.0f});
  EXPECT_EQ(chunk_samples(*stereo), (std::vector<std::int16_t>{0, 16383, -32767}));
}

TEST_F(Mixer, OneShotsOverlapOnTheirOwnChannels) {
  const ClipPtr blip = tone("blip", 0.5);
  source->play_one_shot(blip);
  const VoiceId first = newest()->id;
  source->play_one_shot(blip, 0.5f);
  const VoiceId second = newest()->id;
  const int a = mixer.channel_of(first);
  const int b = mixer.channel_of(second);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(Mix_Playing(a));
  EXPECT_TRUE(Mix_Playing(b));
  EXPECT_EQ(Mix_Volume(b, -1), MIX_MAX_VOLUME / 2) << "the one-shot's volume scale";
  EXPECT_EQ(Mix_Volume(a, -1), MIX_MAX_VOLUME);
  EXPECT_TRUE(mixer.prepared(*blip)) << "one chunk for the clip, made at the first play";
}

TEST_F(Mixer, LoopsRepeatUntilStoppedAndFollowTheVolume) {
  source->clip = tone("hum", 0.1);
  source->loop = true;
  source->set_volume(0.25f);
  source->play();
  const VoiceId id = newest()->id;
  const int ch = mixer.channel_of(id);
  ASSERT_GE(ch, 0);
  EXPECT_EQ(Mix_Volume(ch, -1), 32);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three times the clip's length
  EXPECT_TRUE(Mix_Playing(ch));

  source->set_volume(1);
  EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME);
  source->stop();
  EXPECT_FALSE(Mix_Playing(ch));
  EXPECT_EQ(mixer.channel_of(id), -1);
}

TEST_F(Mixer, HidingTheSourceSilencesItsVoices) {
  source->clip = tone("music", 2);
  source->loop = true;
  source->play();
  const int ch = mixer.channel_of(newest()->id);
  ASSERT_GE(ch, 0);
  source->object().set_active(false);
  EXPECT_FALSE(Mix_Playing(ch));
}

TEST_F(Mixer, ALongClipRendersOffTheMainThreadAndStartsWhenReady) {
  std::promise<void> go;
  std::shared_future<void> released = go.get_future().share();
  const std::size_t frames = 20 * AudioClip::kSampleRate;
  auto slow = std::make_shared<AudioClip>("slow music", 1, frames, [released, frames] {
    released.wait();  // as long as the test likes
    return std::vector<float>(frames, 0.1f);
  });
  source->clip = slow;
  source->loop = true;

  source->play();  // returns although the clip's samples cannot exist before `go` is set
  const VoiceId id = newest()->id;
  EXPECT_EQ(mixer.channel_of(id), -1) << "not sounding before its samples exist";
  rt.step();
  EXPECT_EQ(mixer.channel_of(id), -1);

  source->set_volume(0.5f);  // the menu's slider moved while the music was still being made

  go.set_value();
  ASSERT_TRUE(mixer.wait_prepared(30));
  EXPECT_TRUE(mixer.prepared(*slow));
  rt.step();  // the next frame starts it
  const int ch = mixer.channel_of(id);
  ASSERT_GE(ch, 0);
  EXPECT_TRUE(Mix_Playing(ch));
  EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2) << "the volume set while it waited";
}

TEST_F(Mixer, TheLibrarysShortSoundsArePreparedAheadAndMusicOnlyWhilePlayed) {
  ASSERT_TRUE(mixer.wait_prepared(60));
  std::size_t short_ones = 0;
  for (const std::string& name : ClipLibrary::shared().names()) {
    const ClipPtr clip = ClipLibrary::shared().get(name);
    ASSERT_TRUE(clip);
    const bool is_short = clip->length() <= kMakeAtOnceSeconds;
    short_ones += is_short;
    EXPECT_EQ(mixer.prepared(*clip), is_short) << name;
  }
  EXPECT_EQ(mixer.chunk_count(), short_ones);

  const ClipPtr music = ClipLibrary::shared().get("test_music");
  source->clip = music;
  source->loop = true;
  source->play();
  const VoiceId id = newest()->id;
  ASSERT_TRUE(mixer.wait_prepared(30));
  rt.step();
  const int ch = mixer.channel_of(id);
  ASSERT_GE(ch, 0) << "the music starts once made";
  EXPECT_TRUE(Mix_Playing(ch));
  rt.step();
  EXPECT_TRUE(mixer.prepared(*music)) << "kept while it plays";

  source->stop();
  rt.step();
  EXPECT_FALSE(mixer.prepared(*music)) << "let go once nothing plays it";
  EXPECT_EQ(mixer.chunk_count(), short_ones);
  source->play();  // and made again when played again
  ASSERT_TRUE(mixer.wait_prepared(30));
  rt.step();
  EXPECT_GE(mixer.channel_of(newest()->id), 0);
}

TEST_F(Mixer, AfterCloseTheEnginesVoicesAreSilent) {
  mixer.close();
  EXPECT_FALSE(mixer.is_open());
  source->play_one_shot(tone("late", 0.2));
  EXPECT_EQ(mixer.channel_of(newest()->id), -1);
  rt.step();
}

TEST(MixerOpen, NoDeviceMeansSilenceWithAWarning) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  log::clear_captured();
  MixerAudio mixer;
  EXPECT_FALSE(mixer.open());
  EXPECT_EQ(log::count_containing("the game runs silent", log::Level::warning), 1u);
  HeadlessRuntime rt;
  mixer.attach(rt.engine());  // harmless: nothing is installed
  EXPECT_EQ(AudioSystem::of(rt.engine()).backend(), nullptr);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The device opens on the worker while frames go on: voices asked for meanwhile start once it is
// open (whether they came before or after it depends on the timing; the outcome must not), and a
// voice stopped before it opened never sounds.
TEST(MixerOpen, InTheBackgroundVoicesWaitForTheDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  MixerAudio mixer;
  mixer.open_in_background(e);
  ASSERT_NE(AudioSystem::of(e).backend(), nullptr) << "voices reach the mixer from the start";
  auto& source = e.create_object("speaker").add_component<AudioSource>();
  source.clip = tone("hum", 0.2);
  source.loop = true;
  source.play();
  const VoiceId loop = AudioSystem::of(e).voices().back().id;
  source.play_one_shot(tone("blip", 2.0));
  const VoiceId shot = AudioSystem::of(e).voices().back().id;
  auto& other = e.create_object("other").add_component<AudioSource>();
  other.clip = tone("gone", 2.0);
  other.play();
  const VoiceId gone = AudioSystem::of(e).voices().back().id;
  other.stop();
  ASSERT_TRUE(mixer.wait_prepared(30));
  ASSERT_TRUE(mixer.is_open());
  EXPECT_FALSE(mixer.opening());
  rt.step();  // the frame's pump starts what waited
  EXPECT_GE(mixer.channel_of(loop), 0);
  EXPECT_GE(mixer.channel_of(shot), 0);
  EXPECT_EQ(mixer.channel_of(gone), -1);
  EXPECT_TRUE(Mix_Playing(mixer.channel_of(loop)));
  mixer.close();
  EXPECT_FALSE(mixer.is_open());
}

TEST(MixerOpen, InTheBackgroundWithoutADeviceTheGameRunsSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  log::clear_captured();
  HeadlessRuntime rt;
  MixerAudio mixer;
  mixer.open_in_background(rt.engine());
  auto& source = rt.engine().create_object("speaker").add_component<AudioSource>();
  source.play_one_shot(tone("blip", 1.0));
  const VoiceId shot = AudioSystem::of(rt.engine()).voices().back().id;
  ASSERT_TRUE(mixer.wait_prepared(30));
  rt.step();
  EXPECT_FALSE(mixer.is_open());
  EXPECT_EQ(mixer.channel_of(shot), -1);
  EXPECT_EQ(mixer.chunk_count(), 0u) << "nothing is prepared for a mixer that never opened";
  EXPECT_EQ(log::count_containing("the game runs silent", log::Level::warning), 1u);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}
