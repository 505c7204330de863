#include "tests/scripts/gameplay_fixture.h"

#include "content/sounds.h"
#include "platform/audio/clip_library.h"
#include "scripts/sound/SoundManager.h"
#include "scripts/sound/soundManager1.h"

namespace {

using namespace gameplay_test;

// Both halves are needed: a track can be silenced by hiding its object or by stopping its
// playback, and either one makes this false.
bool sounding(const platform::Ref<platform::AudioSource>& track) {
  return track->object().active_in_hierarchy() && track->is_playing();
}

TEST(Music, TheGameplayScreenStartsThePlayTrackAndResultsPlayOnTopOfIt) {
  Session s;
  s.play(1);
  game::soundManager1& music = *game::soundManager1::instance;
  EXPECT_TRUE(sounding(music.Gameplay));
  EXPECT_FALSE(sounding(music.mainmenu));
  EXPECT_FALSE(sounding(music.fail));
  EXPECT_FALSE(sounding(music.complete));

  s.lm().LevelFailed();
  EXPECT_TRUE(sounding(music.fail));
  EXPECT_TRUE(sounding(music.Gameplay));

  // The next start of the screen hides the result tracks and the praise again.
  music.GamecompleteOn();
  music.GoodJob->set_active(true);
  s.open(game::GameStatus::Playing, 1);
  EXPECT_FALSE(sounding(music.fail));
  EXPECT_FALSE(sounding(music.complete));
  EXPECT_FALSE(music.GoodJob->active_self());
  EXPECT_TRUE(sounding(music.Gameplay));
}

TEST(Music, OneMusicManagerForTheWholeRun) {
  Session s;
  s.open();
  const game::soundManager1* first = game::soundManager1::instance.get();
  for (int i = 0; i < 3; ++i) s.open(game::GameStatus::Playing, i);
  EXPECT_EQ(game::soundManager1::instance.get(), first);
  EXPECT_EQ(s.e.find_components("soundManager1").size(), 1u);
  // A single voice after four openings shows that reopening the screen does not stack a second
  // copy of the track.
  EXPECT_EQ(platform::AudioSystem::of(s.e).voices_of(*first->Gameplay).size(), 1u);
}

TEST(Music, MenuTrackSwitches) {
  Session s;
  s.open();
  game::soundManager1& music = *game::soundManager1::instance;
  music.MainMenuOn();
  EXPECT_TRUE(sounding(music.mainmenu));
  music.Mainmenuoff();
  EXPECT_FALSE(music.mainmenu->object().active_self());
  music.MainMenuOn();
  // The two ways to switch the menu track off differ: Mainmenuoff hides the track's object, while
  // OffMainMenu stops the playback, hence the different checks.
  music.OffMainMenu();
  EXPECT_FALSE(music.mainmenu->is_playing());
  music.GamePlayOff();
  EXPECT_FALSE(music.Gameplay->object().active_self());
}

TEST(Effects, ShotsInQuickSuccessionOverlap) {
  Session s;
  s.play(1);
  game::SoundManager& fx = *game::SoundManager::instance;
  fx.PlayFx(game::FxTypes::SHOTFX);
  fx.PlayFx(game::FxTypes::SHOTFX);
  auto& audio = platform::AudioSystem::of(s.e);
  EXPECT_EQ(audio.voices_of(*fx.fxSource).size(), 2u);
  for (const auto& [type, clip] : {std::pair{game::FxTypes::GAMEOVERFX, content::clips::fail},
                                   std::pair{game::FxTypes::GAMECOMPLETEFX, content::clips::plink},
                                   std::pair{game::FxTypes::wallhit, content::clips::wallhit}}) {
    fx.PlayFx(type);
    EXPECT_EQ(audio.starts_of_clip(clip).size(), 1u) << clip;
  }
}

TEST(ButtonSounds, APressWhileTheClickStillShowsRestartsIt) {
  Session s;
  s.play(1);
  game::soundManager1& music = *game::soundManager1::instance;
  auto& audio = platform::AudioSystem::of(s.e);
  const auto clicks = [&] { return audio.starts_of_clip(content::clips::click).size(); };
  ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
  EXPECT_EQ(clicks(), 1u);
  EXPECT_TRUE(music.ballClicking->active_self());
  ASSERT_TRUE(done(s.click("UIManager.resumebtn")));
  EXPECT_EQ(clicks(), 2u);
  music.BackButtons();
  music.PlayerfireSound();
  EXPECT_EQ(audio.starts_of_clip(content::clips::click_back).size(), 1u);
  const auto fire = audio.starts_of_clip(content::clips::thock);
  ASSERT_EQ(fire.size(), 1u);
  EXPECT_FLOAT_EQ(fire[0].effective_volume(), 0.9f);
}

}  // namespace
