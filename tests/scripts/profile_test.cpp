// The player profile panel and the main menu's profile button, played in the main menu scene.
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "scripts/progress/Avatar.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using test_support::done;
using test_support::GameSession;

// A missing object or image component gives "?", which stays distinct from the empty sprite of an
// image that has no picture.
std::string sprite(GameSession& s, std::string_view object) {
  platform::Object* o = s.find(object);
  auto* img = o ? o->get_component<platform::Image>() : nullptr;
  return img ? img->sprite : "?";
}

// Requires the main menu to be loaded, since both the object and its component are dereferenced
// directly.
platform::InputField& field(GameSession& s) { return *s.find("Avatar.InputField")->get_component<platform::InputField>(); }

// A later launch: the first one has passed and the profile was confirmed.
void confirmed_before(GameSession& s) {
  // Call this before loading the main menu, which reads these keys as it starts. In normal play
  // the first load writes OneTime and ContinueAvatar writes open.
  s.set_pref_int("OneTime", 1);
  s.set_pref_int("open", 1);
}

TEST(Profile, TheFirstLaunchOpensThePanelWithTheDefaultsAndOnlyThatLaunch) {
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  EXPECT_EQ(s.shown("Mainmenu.Avatar"), true);
  EXPECT_EQ(s.pref_int("OneTime"), 1);
  EXPECT_EQ(s.text("Avatar.InputField"), "Milo Hartwell");
  EXPECT_EQ(s.text("Avatar.characterNameUserProfileButton"), "Milo");
  EXPECT_EQ(s.text("Avatar.rank"), "RANK 01");
  EXPECT_EQ(s.find("Avatar.slider")->get_component<platform::Slider>()->value(), 0.0f);
  EXPECT_EQ(s.shown("Avatar.ContinueBtn"), true);
  EXPECT_EQ(s.event_count("player_profile_panel"), 1u);

  // Seen once is enough, confirmed or not; the opening still runs before the panel hides.
  ASSERT_TRUE(done(s.load_scene("main menu")));
  EXPECT_EQ(s.shown("Mainmenu.Avatar"), false);
  // The event is logged by the opening itself, so the second load raises the count to 2 even
  // though the panel ends up hidden.
  EXPECT_EQ(s.event_count("player_profile_panel"), 2u);
  ASSERT_TRUE(done(s.click("Mainmenu.OpenAvatar")));
  EXPECT_EQ(s.shown("Mainmenu.Avatar"), true);
}

TEST(Profile, ChoosingAFlagShowsItsGreetingAndAnAvatarMovesTheTick) {
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  // One tap stores the index under two keys, flag and greetings, and the greeting shown is picked
  // by that same number.
  ASSERT_TRUE(done(s.click("Avatar.GetFlag(3)")));
  EXPECT_EQ(s.pref_int("flag"), 3);
  EXPECT_EQ(s.pref_int("greetings"), 3);
  for (int g = 0; g < 10; ++g) EXPECT_EQ(s.shown("Avatar.greetings[" + std::to_string(g) + "]"), g == 3) << g;
  platform::Object* tick = s.find("Avatar.tickflag");
  // The single tick object is moved under the chosen button, so its parent tells which flag is
  // marked.
  EXPECT_EQ(tick->parent(), s.find("Avatar.flagimages[3]"));
  EXPECT_EQ(tick->get_component<platform::RectTransform>()->anchored_position, (platform::Vec2{-6.3f, 5.6f}));

  ASSERT_TRUE(done(s.click("Avatar.GetCharct(2)")));
  EXPECT_EQ(s.pref_int("avatar"), 2);
  platform::Object* button = s.find("Avatar.CharacterImg[2]");
  // Child 0 is checked, so the tick has to be first among the button's children and not merely
  // somewhere below it.
  EXPECT_EQ(button->transform().child(0), &s.find("Avatar.tickcharct")->transform());
  EXPECT_EQ(sprite(s, "Avatar.characterImageUserProfileButton"), "avatar_2");
  EXPECT_EQ(sprite(s, "Avatar.CharctImg"), "avatar_2");
  EXPECT_EQ(sprite(s, "Avatar.flagimage"), "flag_3");

  // A later launch puts both ticks back, the flag's at the button's anchor this time.
  confirmed_before(s);
  ASSERT_TRUE(done(s.load_scene("main menu")));
  ASSERT_TRUE(done(s.click("Mainmenu.OpenAvatar")));
  // Looked up again because the earlier pointer belongs to the scene that the reload replaced.
  tick = s.find("Avatar.tickflag");
  EXPECT_EQ(tick->parent(), s.find("Avatar.flagimages[3]"));
  EXPECT_EQ(tick->get_component<platform::RectTransform>()->anchored_position, (platform::Vec2{0, 0}));
  EXPECT_EQ(s.find("Avatar.tickcharct")->parent(), s.find("Avatar.CharacterImg[2]"));
  EXPECT_EQ(s.shown("Avatar.greetings[3]"), true);
  EXPECT_EQ(s.shown("Avatar.greetings[0]"), false);
}

TEST(Profile, TheSavedNameIsKeptAcrossLaunches) {
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  // The field starts with the default name, so it is emptied first to leave the typed text as the
  // whole name.
  field(s).set_text("");
  ASSERT_TRUE(done(s.type("Avatar.InputField", "Ada")));
  ASSERT_TRUE(done(s.click("Avatar.ContinueAvatar")));
  EXPECT_EQ(s.pref_text("name"), "Ada");
  EXPECT_EQ(s.pref_int("open"), 1);
  EXPECT_EQ(s.shown("Mainmenu.Avatar"), false);
  EXPECT_EQ(s.event_count("player_profile_ok_clicked"), 1u);
  EXPECT_EQ(s.text("Avatar.characterNameUserProfileButton"), "Ada");

  ASSERT_TRUE(done(s.load_scene("main menu")));
  EXPECT_EQ(s.text("Avatar.characterNameUserProfileButton"), "Ada");
  ASSERT_TRUE(done(s.click("Mainmenu.OpenAvatar")));
  EXPECT_EQ(s.text("Avatar.InputField"), "Ada");
  // Confirming without typing stores what the field shows. This is why the saved name has to be
  // put back into the field when the panel opens.
  ASSERT_TRUE(done(s.click("Avatar.ContinueAvatar")));
  EXPECT_EQ(s.pref_text("name"), "Ada");
}

TEST(Profile, AnEmptyNameIsStoredAndShownEmpty) {
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  field(s).set_text("");
  ASSERT_TRUE(done(s.click("Avatar.ContinueAvatar")));
  // An empty name counts as a saved value. A missing key brings the default name, as on the first
  // launch, but the stored empty text must still show as empty after the next load.
  EXPECT_EQ(s.pref_text("name"), "");
  EXPECT_EQ(s.text("Avatar.characterNameUserProfileButton"), "");
  ASSERT_TRUE(done(s.load_scene("main menu")));
  EXPECT_EQ(s.text("Avatar.characterNameUserProfileButton"), "");
}

TEST(Profile, ThePanelCanAlwaysBeLeftWhateverTheSavedName) {
  const struct {
    const char* what;
    std::optional<std::string> name;
  } cases[] = {{"an empty name", ""}, {"a name", "Ada"}, {"no name yet", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameSession s;
    confirmed_before(s);
    if (c.name) s.set_pref_text("name", *c.name);
    ASSERT_TRUE(done(s.load_scene("main menu")));
    ASSERT_TRUE(done(s.click("Mainmenu.OpenAvatar")));
    ASSERT_EQ(s.shown("Mainmenu.Avatar"), true);
    EXPECT_EQ(s.shown("Avatar.ContinueBtn"), true);
    ASSERT_TRUE(done(s.tap("Avatar.ContinueAvatar")));
    EXPECT_EQ(s.shown("Mainmenu.Avatar"), false);
    EXPECT_EQ(s.pref_text("name"), c.name.value_or("Milo Hartwell"));
  }
}

TEST(Profile, TheRankFollowsTheModeAndTheUnlockedLevels) {
  // In modes 0 and 1 the cases sit around the band edges: up to 5 levels is rank 01, 6 to 10 is
  // 02, 11 to 15 is 03, 16 to 20 is 04, and 21 is 05. Modes 2 and -1 give 05 whatever the count,
  // as 0 and 12 levels show.
  const struct {
    int mode;
    int levels;
    const char* rank;
  } cases[] = {{0, 0, "RANK 01"},  {0, 5, "RANK 01"},  {1, 6, "RANK 02"},  {0, 10, "RANK 02"},
               {0, 11, "RANK 03"}, {1, 15, "RANK 03"}, {0, 16, "RANK 04"}, {0, 20, "RANK 04"},
               {0, 21, "RANK 05"}, {2, 0, "RANK 05"},  {-1, 12, "RANK 05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " levels " << c.levels);
    // A new session for each case keeps the preferences and rank text of one case from reaching
    // the next.
    GameSession s;
    s.set_pref_int("ModeSelected", c.mode);
    s.set_pref_int("LevelsUnlocked", c.levels);
    ASSERT_TRUE(done(s.load_scene("main menu")));
    EXPECT_EQ(s.text("Avatar.rank"), c.rank);
    // A negative count leaves the text as it was.
    if (c.mode == 0 && c.levels == 21) {
      // The text already reads RANK 05 from the load above. That differs from the RANK 01 of a low
      // count, so treating -1 as a small number would show.
      s.set_pref_int("LevelsUnlocked", -1);
      ASSERT_TRUE(done(s.call("Avatar.checkrank")));
      EXPECT_EQ(s.text("Avatar.rank"), "RANK 05");
    }
  }
}

TEST(Profile, TheProgressBarIsTheLevelNumberOutOfThirty) {
  GameSession s;
  s.set_pref_int("LevelNo", 15);
  ASSERT_TRUE(done(s.load_scene("main menu")));
  // 15 out of 30 gives 0.5.
  EXPECT_FLOAT_EQ(s.find("Avatar.slider")->get_component<platform::Slider>()->value(), 0.5f);
}

TEST(Profile, SavedIndexesOutsideTheListsShowNothingAndWarnOnce) {
  GameSession s;
  // With the first launch marked as passed, the panel stays closed on loading and is opened by the
  // button, as in a later launch.
  confirmed_before(s);
  s.set_pref_int("avatar", 99);
  s.set_pref_int("flag", -4);
  s.set_pref_int("greetings", 42);
  ASSERT_TRUE(done(s.load_scene("main menu")));
  ASSERT_TRUE(done(s.click("Mainmenu.OpenAvatar")));
  ASSERT_TRUE(done(s.wait(0.5)));
  EXPECT_EQ(s.shown("Avatar.tickcharct"), false);
  EXPECT_EQ(s.shown("Avatar.tickflag"), false);
  for (int g = 0; g < 10; ++g) EXPECT_EQ(s.shown("Avatar.greetings[" + std::to_string(g) + "]"), false) << g;
  // The profile button keeps a face: the first one.
  EXPECT_EQ(sprite(s, "Avatar.characterImageUserProfileButton"), "avatar_0");
  // Both main menu checks are run before the warnings are counted, so any warning they give is
  // already part of the baseline taken below.
  ASSERT_TRUE(done(s.call("Mainmenu.characterCheckk")));
  ASSERT_TRUE(done(s.call("Mainmenu.flagcheck")));

  using platform::log::Level;
  const auto avatar_warnings = platform::log::count_containing("saved avatar index 99", Level::warning);
  const auto flag_warnings = platform::log::count_containing("saved flag index -4", Level::warning);
  // At least one is asked for because the panel and the main menu both deal with the same saved
  // index and may each report it. What must hold exactly is that the number does not grow during
  // the second that follows.
  EXPECT_GE(avatar_warnings, 1u);
  EXPECT_GE(flag_warnings, 1u);
  EXPECT_GE(platform::log::count_containing("saved greeting index 42", Level::warning), 1u);
  // Read every frame, told once.
  ASSERT_TRUE(done(s.wait(1)));
  EXPECT_EQ(platform::log::count_containing("saved avatar index 99", Level::warning), avatar_warnings);
  EXPECT_EQ(platform::log::count_containing("saved flag index -4", Level::warning), flag_warnings);

  // A good choice mends it.
  ASSERT_TRUE(done(s.click("Avatar.GetFlag(1)")));
  // GetFlag rewrites both the flag and the greeting index, so a single tap replaces -4 and 42 with
  // 1. The short wait gives the panel frames in which to read the new values.
  ASSERT_TRUE(done(s.wait(0.1)));
  EXPECT_EQ(s.shown("Avatar.tickflag"), true);
  EXPECT_EQ(s.shown("Avatar.greetings[1]"), true);
  EXPECT_EQ(sprite(s, "Avatar.flagimage"), "flag_1");
}

TEST(Profile, TheOpeningAnimationPutsTheAvatarListBackAtItsStart) {
  GameSession s;
  confirmed_before(s);
  ASSERT_TRUE(done(s.load_scene("main menu")));
  auto* list = s.find("Avatar.characterSelectionSlider")->get_component<platform::Scrollbar>();
  // Moved away from the start before the panel opens, so the 0 expected after the animation cannot
  // simply be the value the list began with.
  list->set_value(0.7f);
  ASSERT_TRUE(done(s.click("Mainmenu.OpenAvatar")));
  ASSERT_TRUE(done(s.wait(1)));
  EXPECT_EQ(list->value(), 0.0f);
}

}  // namespace
