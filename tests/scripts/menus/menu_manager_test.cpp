// The main menu's first screen, driven through the real main menu scene.
#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "scenes/asset_reader.h"
#include "scenes/game_settings.h"
#include "scripts/menus/MenuManager.h"
#include "scripts/sound/soundManager1.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

namespace {

using game::MenuManager;
using test_support::done;
using test_support::GameSession;

// Which quality highlights are switched on (the settings screen holding them may be hidden).
std::vector<bool> highlights() {
  // The result follows the order of qualityButtonsArray, so position n is the highlight of quality
  // n. active_self reads each object's own switch, which a hidden parent does not change.
  std::vector<bool> on;
  for (const auto& h : MenuManager::instance->qualityButtonsArray) on.push_back(h->active_self());
  return on;
}

TEST(MainMenu, AFreshInstallGetsItsDefaultsAndTheMiddleQuality) {
  GameSession s;
  // The tutorial key is planted as 1 so that the 0 expected after loading can only come from the
  // scene writing it. The coins and level keys are left out, which is what makes them take their
  // defaults.
  ASSERT_TRUE(s.script(R"(
    pref-int tutorial 1
    load-scene "main menu"
    expect-pref-int coins 300
    expect-pref-int Levels_golf 1
    expect-pref-int tutorial 0
    expect-active MenuManager.Mainmmeuscreen true
    expect-active MenuManager.BallSelectionScreen false
  )"));
  // No Quality was stored, and the highlight falls on index 1 of the three.
  EXPECT_EQ(highlights(), (std::vector<bool>{false, true, false}));
}

TEST(MainMenu, StoredValuesAreKeptAndOnlyAZeroLevelCountIsRaised) {
  GameSession s;
  // A stored 0 for coins is a real balance and must not be mistaken for a missing key, which would
  // bring the 300 of a fresh install. With Levels_golf already at 7 the fresh-start branch is not
  // taken, so the tutorial key is not written either.
  ASSERT_TRUE(s.script(R"(
    pref-int coins 0
    pref-int Levels_golf 7
    pref-int Quality 2
    load-scene "main menu"
    expect-pref-int coins 0
    expect-pref-int Levels_golf 7
    expect-pref-absent tutorial
  )"));
  EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
}

TEST(MainMenu, PlayHidesTheScreenAtOnceAndShowsTheBallShopLater) {
  GameSession s;
  // The two waits bracket the delay: the ball shop is still hidden 4.2 seconds after the tap and
  // is up by 4.35. Between the tap and that moment neither screen is active, so both are checked
  // straight after the click.
  ASSERT_TRUE(s.script(R"(
    load-scene "main menu"
    click MenuManager.PlayBtnClick()
    expect-active MenuManager.Mainmmeuscreen false
    expect-active MenuManager.BallSelectionScreen false
    expect-event "Play_Button_Clicked"
    wait 4.2
    expect-active MenuManager.BallSelectionScreen false
    wait 0.15
    expect-active MenuManager.BallSelectionScreen true
    call MenuManager.BallSelectionback()
    expect-active MenuManager.BallSelectionScreen false
    expect-active MenuManager.Mainmmeuscreen true
  )"));
}

TEST(MainMenu, TheFirstStartLeavesTheSpinWheelAndLogsNoMenuEventTheNextDoes) {
  GameSession s;
  // Loading the scene the first time stores FirstSpin, and the second load in the same session
  // finds it. The event count of 1 after two loads therefore belongs to the second load alone, as
  // the check before it saw none.
  ASSERT_TRUE(s.script(R"(
    load-scene "main menu"
    expect-pref-int FirstSpin 1
    expect-no-event "main_menu_enter"
    expect-active MenuManager.spinWheelPanel true
    load-scene "main menu"
    expect-event-count "main_menu_enter" 1
    expect-active MenuManager.spinWheelPanel false
  )"));
}

TEST(MainMenu, ComingBackFromTheLevelListOpensTheBallShop) {
  GameSession s;
  ASSERT_TRUE(s.script(R"(
    pref-int levelback 1
    load-scene "main menu"
    expect-active MenuManager.BallSelectionScreen true
    expect-active MenuManager.Mainmmeuscreen false
  )"));
}

TEST(MainMenu, SettingsExitAndQuality) {
  GameSession s;
  // QualitySetting(3) lies past the three highlights, indexes 0 to 2. It must leave both the
  // stored quality and the lit highlight at 0, the choice made just before. The exit screen is
  // then opened and declined, which has to bring the main screen back.
  ASSERT_TRUE(s.script(R"(
    load-scene "main menu"
    click MenuManager.settingBtnClick()
    expect-active MenuManager.settingscreen true
    expect-active MenuManager.Mainmmeuscreen false
    click MenuManager.QualitySetting(0)
    expect-pref-int Quality 0
    expect-active MenuManager.qualityButtonsArray[0] true
    expect-active MenuManager.qualityButtonsArray[1] false
    call MenuManager.QualitySetting(3)
    expect-pref-int Quality 0
    expect-active MenuManager.qualityButtonsArray[0] true
    click MenuManager.saveBtn()
    expect-active MenuManager.settingscreen false
    expect-active MenuManager.Mainmmeuscreen true
    click MenuManager.exitBtnClick()
    expect-active MenuManager.exitscreen true
    expect-event "exit_btn_clicked"
    click MenuManager.NoExitBtn()
    expect-active MenuManager.exitscreen false
    expect-active MenuManager.Mainmmeuscreen true
    expect-event "exit_Nobtn_clicked"
  )"));
  // Checked before the Yes button is pressed, so declining is shown to request nothing. The count
  // then goes from 0 to 1 with the confirmed exit.
  EXPECT_EQ(s.device().quit_requests(), 0);
  ASSERT_TRUE(s.script("click MenuManager.exitBtnClick()\nclick MenuManager.YesExitBtn()"));
  EXPECT_EQ(s.device().quit_requests(), 1);
}

TEST(MainMenu, TheVolumeSliderSetsTheMenuMusicAndOnlyTheSoundSliderIsRemembered) {
  GameSession s;
  // The music manager comes from an earlier scene and stays.
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  ASSERT_TRUE(done(s.load_scene("main menu")));
  MenuManager& menu = *MenuManager::instance;
  ASSERT_TRUE(game::soundManager1::instance);
  // Set without notifying, because a notifying change would run soundslider, which stores
  // PlaySound and sets the volume by itself. This way the result below comes from musicslider
  // alone.
  menu.sliderSound->set_value_without_notify(0.25f);
  ASSERT_TRUE(done(s.call("MenuManager.musicslider()")));
  EXPECT_FLOAT_EQ(game::soundManager1::instance->mainmenu->volume(), 0.25f);
  // musicslider changes the volume but leaves PlaySound unset; the notifying change that follows
  // is what stores it.
  EXPECT_FALSE(s.pref_int("PlaySound"));
  menu.sliderSound->set_value(0.5f);  // dragging it calls soundslider
  EXPECT_FLOAT_EQ(game::soundManager1::instance->mainmenu->volume(), 0.5f);
  EXPECT_EQ(s.pref_int("PlaySound"), 1);
}

TEST(MainMenu, ANewMenuShowsTheVolumeInForce) {
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  MenuManager::instance->sliderSound->set_value(0.3f);
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  ASSERT_TRUE(done(s.load_scene("main menu")));
  ASSERT_TRUE(done(s.click("MenuManager.settingBtnClick()")));
  EXPECT_FLOAT_EQ(MenuManager::instance->sliderSound->value(), 0.3f);
  EXPECT_FLOAT_EQ(game::soundManager1::instance->mainmenu->volume(), 0.3f);
}

TEST(MainMenu, LinksAndSharingGoToTheConfiguredPages) {
  GameSession s;
  ASSERT_TRUE(s.script(R"(
    load-scene "main menu"
    click MenuManager.moregames()
    click MenuManager.privacy()
    click MenuManager.rateus()
    click ShareApp.shareText()
  )"));
  const auto settings = game::shipped_settings();
  // Addresses are compared in click order: moregames opens the maker page, privacy the privacy
  // page and rateus the store page. Sharing opens no address, so it adds nothing to this list and
  // is checked through shares() instead.
  EXPECT_EQ(s.device().opened_urls(),
            (std::vector<std::string>{settings->makerPage, settings->privacyPage, settings->storePage}));
  ASSERT_EQ(s.device().shares().size(), 1u);
  EXPECT_EQ(s.device().shares()[0].subject, "golf game");
  EXPECT_EQ(s.device().shares()[0].text, settings->storePage);
}

TEST(MainMenu, EachFlagShowsOneBirdAndPlaysItsClip) {
  struct Case {
    int flag;
    const char* bird;
    int clip;
  };
  // The bird does not settle the clip: eagle comes with clips 3, 4 and 5, and clip 4 goes with
  // both eagle and phoenix, so each case names both. Flags 9 and 23 give the same pair, phoenix
  // with clip 4.
  const Case cases[] = {{0, "eagle", 4}, {1, "parrot", 0}, {2, "eagle", 5}, {3, "eagle", 3}, {4, "phoenix", 4},
                        {5, "phoenix", 4}, {6, "eagle", 4}, {7, "phoenix", 2}, {8, "parrot", 1}, {9, "phoenix", 4},
                        {23, "phoenix", 4}};
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  MenuManager& menu = *MenuManager::instance;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    s.set_pref_int("flag", c.flag);
    ASSERT_TRUE(done(s.call("MenuManager.flagcheck()")));
    // All three birds are looked at for each flag. The cases share one loaded scene, so a bird
    // left showing from the case before would be caught here.
    for (const char* bird : {"eagle", "parrot", "phoenix"})
      EXPECT_EQ(*s.shown(std::string("MenuManager.") + bird), std::string(bird) == c.bird) << bird;
    EXPECT_EQ(menu.audioSourcenew->clip, menu.audioClips[static_cast<std::size_t>(c.clip)]);
    EXPECT_TRUE(menu.audioSourcenew->is_playing());
  }
}

TEST(MainMenu, TheHeaderShowsTheSavedProfileAndSkipsPicturesItDoesNotHave) {
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  MenuManager& menu = *MenuManager::instance;
  // Two-entry lists make index 1 the last valid picture and put 5 and -1 outside on either side.
  // They are replaced after the load because they belong to the menu object of the loaded scene.
  menu.charctersImg = {"avatar_0", "avatar_1"};
  menu.flagimages = {"flag_0", "flag_1"};
  ASSERT_TRUE(s.script(R"(
    pref-text name "Ada"
    pref-int avatar 1
    call MenuManager.characterCheck()
    expect-text MenuManager.nameText "Ada"
  )"));
  EXPECT_EQ(menu.CharctImg->sprite, "avatar_1");
  // The avatar shown before this is avatar_1, so the empty sprite expected below proves that an
  // index outside the list clears the picture instead of leaving the old one up.
  ASSERT_TRUE(s.script("pref-int avatar 5\ncall MenuManager.characterCheck()\npref-int flag -1\ncall MenuManager.flagcheck()"));
  EXPECT_EQ(menu.CharctImg->sprite, "");
  EXPECT_EQ(menu.flagimage->sprite, "");
  EXPECT_EQ(s.log_count("no avatar picture 5"), 1u);
  EXPECT_EQ(s.log_count("no flag picture -1"), 1u);
}

TEST(GameSettings, AFileWithABadAddressIsRefusedNamingTheField) {
  // The raw string needs its own delimiter j, because the script address inside contains a
  // parenthesis followed by a quote, which would end a plain raw string early.
  const auto doc = nlohmann::json::parse(R"j({"storePage": "https://a.example", "makerPage": "javascript:alert(1)",
                                             "privacyPage": "https://p.example"})j");
  try {
    game::parse_settings(doc, "settings.json");
    // Reached only if the settings were accepted. An exception of another type is not caught below
    // and fails the test as well.
    FAIL() << "accepted";
  } catch (const scenes::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("makerPage"), std::string::npos) << e.what();
  }
  // The share text and subject are left out of this document, so the two values checked next are
  // the defaults that parse_settings fills in.
  const auto ok = game::parse_settings(
      nlohmann::json::parse(R"({"storePage": "https://a.example", "makerPage": "https://m.example",
                               "privacyPage": "https://p.example"})"),
      "settings.json");
  EXPECT_EQ(ok.shareText, "https://a.example") << "the store page is the default share text";
  EXPECT_EQ(ok.shareSubject, "golf game");
}

}  // namespace
