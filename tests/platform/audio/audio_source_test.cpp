#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/device/log.h"
#include "platform/engine/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A clip of exactly this many seconds of silence-free signal.
ClipPtr tone(std::string name, double seconds) {
  // A constant level is enough here, since these tests look at a clip's length and name and not at
  // its sound.
  std::vector<float> s(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.25f);
  return std::make_shared<const AudioClip>(std::move(name), 1, std::move(s));
}

// Writes each call as one line of text, so a test can compare the whole order of calls at once. It
// does not own the journal, which must outlive it.
struct FakeBackend : AudioBackend {
  std::vector<std::string>* journal;
  explicit FakeBackend(std::vector<std::string>* j) : journal(j) {}
  void on_start(const Voice& v, float volume) override {
    // to_string gives six decimals and the cut keeps two of them: 0.45 becomes "0.450000" and then
    // "0.45".
    journal->push_back("start " + v.clip->name() + " " + std::to_string(volume).substr(0, 4));
  }
  void on_stop(const Voice& v) override { journal->push_back("stop " + v.clip->name()); }
  void set_volume(const Voice& v, float volume) override {
    journal->push_back("volume " + v.clip->name() + " " + std::to_string(volume).substr(0, 4));
  }
};

class AudioSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    // Some tests count log lines, so those of an earlier test must be gone.
    log::clear_captured();
    rt.step();  // start the clocks
  }
  AudioSource& make_source(const char* name) { return e.create_object(name).add_component<AudioSource>(); }
  const std::deque<AudioStart>& starts() { return AudioSystem::of(e).starts(); }

  std::vector<std::string> journal;  // outlives the runtime, whose teardown may still tell the backend
  HeadlessRuntime rt{1.0 / 60.0};
  Engine& e = rt.engine();
};

TEST_F(AudioSourceTest, OverlappingOneShotsAreBothHeardAndRecorded) {
  auto& fx = make_source("fxSource");
  const ClipPtr shot = std::make_shared<const AudioClip>("thock", 1, std::vector<float>(AudioClip::kSampleRate * 8 / 100, 0.5f));
  ASSERT_TRUE(shot);
  const double t0 = e.time().unscaled_time();
  fx.play_one_shot(shot);
  rt.step(3);  // 0.05 s later, while the first still rings (it lasts 0.08 s)
  fx.play_one_shot(shot);

  const auto shots = AudioSystem::of(e).starts_of_clip("thock");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_DOUBLE_EQ(shots[0].real_time, t0);
  EXPECT_NEAR(shots[1].real_time - shots[0].real_time, 0.05, 1e-9);
  EXPECT_NEAR(shots[1].scaled_time - shots[0].scaled_time, 0.05, 1e-9);
  EXPECT_EQ(shots[1].frame - shots[0].frame, 3);
  for (const auto& s : shots) {
    EXPECT_EQ(s.source, "fxSource");
    EXPECT_TRUE(s.one_shot);
    EXPECT_FALSE(s.loop);
    EXPECT_FLOAT_EQ(s.effective_volume(), 1.0f);
  }
  EXPECT_EQ(AudioSystem::of(e).voices_of(fx).size(), 2u) << "the second shot must not cut the first";
  EXPECT_FALSE(fx.is_playing()) << "one-shots are not the main voice";

  rt.run_for(0.04);  // the first is over, the second is not
  EXPECT_EQ(AudioSystem::of(e).voices_of(fx).size(), 1u);
  rt.run_for(0.05);
  EXPECT_TRUE(AudioSystem::of(e).voices_of(fx).empty());
  EXPECT_TRUE(AudioSystem::of(e).voices().empty()) << "finished voices are retired";
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
  auto& music = make_source("mainmenu");
  music.clip = tone("track", 3.0);
  music.play();
  rt.run_for(1.0);
  EXPECT_TRUE(music.is_playing());
  EXPECT_NEAR(music.time(), 1.0, 1e-9);

  music.play();
  EXPECT_EQ(music.time(), 0.0);
  EXPECT_EQ(AudioSystem::of(e).voices_of(music).size(), 1u) << "a restart replaces the voice";
  ASSERT_EQ(starts().size(), 2u);
  EXPECT_NEAR(starts()[1].real_time - starts()[0].real_time, 1.0, 1e-9);

  // This is 3.5 s after the first start but 2.5 s after the second, so a voice that had kept its
  // old start would be over. The next 0.6 s brings the second to 3.1 s, past the clip's 3 s.
  rt.run_for(2.5);  // would have ended at 3 s after the first start
  EXPECT_TRUE(music.is_playing());
  rt.run_for(0.6);
  EXPECT_FALSE(music.is_playing());
  // With no main voice left, the position reads zero and not the clip's length.
  EXPECT_EQ(music.time(), 0.0);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWraps) {
  auto& music = make_source("Gameplay");
  music.clip = tone("loop", 0.5);
  music.loop = true;
  music.play();
  rt.run_for(1.75);
  EXPECT_TRUE(music.is_playing());
  // 1.75 s is three rounds of 0.5 s and 0.25 s into the fourth.
  EXPECT_NEAR(music.time(), 0.25, 1e-6);
  ASSERT_EQ(starts().size(), 1u) << "looping is not restarting";
  EXPECT_TRUE(starts()[0].loop);
  music.stop();
  EXPECT_FALSE(music.is_playing());
}

TEST_F(AudioSourceTest, PlaysWhenEnabledAndStopsWhenHidden) {
  auto& o = e.create_object("ballClicking");
  o.set_active(false);
  auto& click = o.add_component<AudioSource>();
  click.clip = tone("click", 0.5);
  // Set while the object is still hidden, so the flag is in place when activation looks at it.
  click.play_on_awake = true;
  EXPECT_TRUE(starts().empty()) << "hidden: nothing plays";

  o.set_active(true);
  EXPECT_TRUE(click.is_playing());
  rt.run_for(0.2);
  // restart by hiding and showing in one go, as a button's click object does
  o.set_active(false);
  EXPECT_FALSE(click.is_playing());
  o.set_active(true);
  EXPECT_TRUE(click.is_playing());
  EXPECT_EQ(click.time(), 0.0);
  // Hiding and showing with no step between still makes a second start, so the change must take
  // effect within set_active and not wait for the next frame.
  EXPECT_EQ(starts().size(), 2u);
  EXPECT_EQ(AudioSystem::of(e).voices().size(), 1u);

  click.set_enabled(false);
  EXPECT_FALSE(click.is_playing());
  click.set_enabled(true);
  EXPECT_EQ(starts().size(), 3u) << "enabling the component counts as becoming enabled";
}

TEST_F(AudioSourceTest, StopEndsTheMainVoiceButOneShotsRingOut) {
  auto& src = make_source("mysound");
  src.clip = tone("music", 5.0);
  src.play();
  src.play_one_shot(tone("ok", 1.0));
  // stop() ends the main voice alone, unlike hiding the object, which the end of this test shows
  // to silence one-shots as well.
  src.stop();
  EXPECT_FALSE(src.is_playing());
  ASSERT_EQ(AudioSystem::of(e).voices_of(src).size(), 1u);
  EXPECT_TRUE(AudioSystem::of(e).voices_of(src)[0]->one_shot);

  src.play();
  src.object().set_active(false);
  EXPECT_TRUE(AudioSystem::of(e).voices().empty()) << "hiding the source silences everything it plays";
}

TEST_F(AudioSourceTest, DestroyingTheSourceSilencesIt) {
  AudioSystem::of(e).set_backend(std::make_unique<FakeBackend>(&journal));
  auto& src = make_source("fail");
  src.clip = tone("sting", 5.0);
  // A looping clip never ends by itself, so the stop in the journal can only come from the
  // destruction.
  src.loop = true;
  src.play();
  e.destroy(src.object());
  rt.step();
  EXPECT_TRUE(AudioSystem::of(e).voices().empty());
  EXPECT_EQ(journal, (std::vector<std::string>{"start sting 1.00", "stop sting"}));
}

TEST_F(AudioSourceTest, HiddenOrEmptySourcesDoNotPlay) {
  auto& src = make_source("idle");
  src.play();  // no clip
  src.play_one_shot(nullptr);
  src.clip = tone("x", 1.0);
  src.object().set_active(false);
  src.play();
  src.play_one_shot(src.clip);
  EXPECT_TRUE(starts().empty());
  // Four refused calls, four warnings: play without a clip, a null one-shot, then both calls again
  // with a clip but on a hidden object.
  EXPECT_EQ(log::count_containing("AudioSource on \"idle\"", log::Level::warning), 4u);
}

TEST_F(AudioSourceTest, VolumeIsRecordedAndSentToTheBackend) {
  AudioSystem::of(e).set_backend(std::make_unique<FakeBackend>(&journal));
  auto& src = make_source("mysound");
  src.set_volume(0.5f);
  src.play_one_shot(tone("fire", 1.0), 0.9f);
  ASSERT_EQ(starts().size(), 1u);
  EXPECT_FLOAT_EQ(starts()[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(starts()[0].volume_scale, 0.9f);
  // The source's volume times the shot's own scale: 0.5 * 0.9 = 0.45.
  EXPECT_FLOAT_EQ(starts()[0].effective_volume(), 0.45f);

  src.set_volume(2.0f);  // clamped
  EXPECT_FLOAT_EQ(src.volume(), 1.0f);
  src.set_volume(-1.0f);
  EXPECT_FLOAT_EQ(src.volume(), 0.0f);
  rt.run_for(1.1);
  // A sounding one-shot follows later changes of the source's volume and keeps its own scale:
  // clamped to 1 it plays at 0.90, clamped to 0 at 0.00. The run of 1.1 s outlasts the 1 s clip,
  // which brings the final stop.
  EXPECT_EQ(journal, (std::vector<std::string>{"start fire 0.45", "volume fire 0.90", "volume fire 0.00", "stop fire"}));
}

TEST_F(AudioSourceTest, ClipsRunOnTheRealClock) {
  auto& src = make_source("fxSource");
  src.clip = tone("short", 0.5);
  src.play();
  e.time().set_time_scale(0);
  rt.run_for(0.6);
  EXPECT_FALSE(src.is_playing()) << "a zero time scale does not hold a sound";
  src.play();
  ASSERT_EQ(starts().size(), 2u);
  // The scaled clock stood still between the two starts, while the real one moved on.
  EXPECT_EQ(starts()[1].scaled_time, starts()[0].scaled_time);
  EXPECT_GT(starts()[1].real_time, starts()[0].real_time);
}

// The first sound of a run may come from inside another system's pass (a trigger report during
// the physics step), which adds the audio system while the engine walks its systems.
TEST_F(AudioSourceTest, FirstSoundFromInsideASystemStep) {
  // A runtime of its own, so that no audio system exists before the step under test.
  HeadlessRuntime fresh;
  struct Stepper : System {
    Ref<AudioSource> source;
    void after_fixed_step() override {
      if (source) source->play_one_shot(source->clip);
      // Dropping the reference limits this to one sound, however many fixed steps the run makes.
      source.reset();
    }
  };
  struct Idle : System {};
  auto& stepper = fresh.engine().add_system<Stepper>();
  fresh.engine().add_system<Idle>();  // a system after it, so the walk goes on past the addition
  auto& src = fresh.engine().create_object("fxSource").add_component<AudioSource>();
  src.clip = tone("hole", 0.2);
  stepper.source = src;
  // Adding an AudioSource does not create the system; the play inside the step has to. Without
  // this check the test could pass without touching the case it is for.
  ASSERT_EQ(fresh.engine().system<AudioSystem>(), nullptr);
  fresh.run_for(0.1);
  ASSERT_NE(fresh.engine().system<AudioSystem>(), nullptr);
  EXPECT_EQ(AudioSystem::of(fresh.engine()).starts_of_clip("hole").size(), 1u);
}

}  // namespace
