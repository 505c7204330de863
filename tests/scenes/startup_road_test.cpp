// The start-up road as a player meets it: the first scene and "initilize" hand over after their
// waits, the splash asks once for the privacy notice, and the main menu opens after the splash's
// wait or, offline on a later launch, at once.
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "scripts/menus/Splash.h"
#include "scripts/play/GameManager.h"
#include "scripts/sound/soundManager1.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

namespace {

using test_support::done;
using test_support::GameSession;

// Real seconds from now until the scene is active (frames run until then), or -1.
double seconds_until_scene(GameSession& s, std::string_view name, double timeout) {
  const double from = s.runtime().now();
  if (!s.runtime().run_until([&] { return s.scene() == name; }, timeout)) return -1;
  return s.runtime().now() - from;
}

TEST(StartupRoad, TheFirstTwoScenesEachHandOverAfterSixSeconds) {
  GameSession s;
  s.set_pref_int("levelback", 1);
  ASSERT_TRUE(done(s.launch()));
  EXPECT_EQ(s.scene(), "first");
  EXPECT_NEAR(seconds_until_scene(s, "initilize", 10), 6, 0.05);
  // Only the splash resets it.
  EXPECT_EQ(s.pref_int("levelback"), 1);
  EXPECT_NEAR(seconds_until_scene(s, "splashscreen", 10), 6, 0.05);
  s.settle();
  EXPECT_EQ(s.pref_int("levelback"), 0);
}

TEST(StartupRoad, TheHandOversFollowScaledTime) {
  GameSession s;
  ASSERT_TRUE(done(s.launch()));
  s.engine().time().set_time_scale(0.5f);
  EXPECT_NEAR(seconds_until_scene(s, "initilize", 20), 12, 0.1);
}

TEST(StartupRoad, TheRunLongObjectsAreMadeOnceOnTheFirstSceneAndKept) {
  GameSession s;
  ASSERT_TRUE(done(s.launch()));
  const game::GameManager* gm = game::GameManager::singleton.get();
  const game::soundManager1* music = game::soundManager1::instance.get();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(s.script(R"(
    wait-until-scene splashscreen 13
    click Splash.Accept_btn_click()
    wait-until-scene "main menu" 5
    load-scene gameplay
  )"));
  EXPECT_EQ(game::GameManager::singleton.get(), gm);
  EXPECT_EQ(game::soundManager1::instance.get(), music);
  EXPECT_EQ(s.engine().find_components("GameManager").size(), 1u);
  EXPECT_EQ(s.engine().find_components("soundManager1").size(), 1u);
}

// A first launch waits on the notice however long it takes; accepting it shows the loading screen
// for four real seconds, online or not, and then the main menu opens.
TEST(StartupRoad, AFirstLaunchWaitsForTheNoticeThenShowsTheLoadingScreenForFourSeconds) {
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    GameSession s;
    s.set_network(online);
    s.set_pref_int("levelback", 1);
    ASSERT_TRUE(s.script(R"(
      load-scene splashscreen
      expect-active Splash.priacypanel true
      expect-active Splash.loadingpanel false
      expect-pref-int levelback 0
      expect-event-count "game_start" 1
      expect-log-count "game_start" 1
      wait 60
      expect-scene splashscreen
      expect-active Splash.priacypanel true
      expect-active Splash.loadingpanel false
      expect-pref-absent privacy
      expect-no-event "privacy_ok_clicked"
      click Splash.Accept_btn_click()
      expect-pref-int privacy 1
      expect-active Splash.priacypanel false
      expect-active Splash.loadingpanel true
      expect-event-count "privacy_ok_clicked" 1
    )"));
    EXPECT_EQ(platform::log::count_containing("privacy_ok_clicked", platform::log::Level::warning), 1u);
    // Four seconds of the loading screen, then the background load's own time.
    const double opened = seconds_until_scene(s, "main menu", 10);
    EXPECT_GT(opened, 4 - 0.05);
    EXPECT_LT(opened, 4 + s.engine().async_load_seconds + 0.1);
  }
}

TEST(StartupRoad, TheSplashWaitIsRealTime) {
  GameSession s;
  ASSERT_TRUE(done(s.load_scene("splashscreen")));
  ASSERT_TRUE(done(s.click("Splash.Accept_btn_click()")));
  s.engine().time().set_time_scale(0);
  EXPECT_GT(seconds_until_scene(s, "main menu", 10), 0);
}

TEST(StartupRoad, ALaterLaunchSkipsTheNoticeAndWaitsOnlyWhenOnline) {
  struct Case {
    bool online;
    bool loading_shown;
    double opens_after;  // real seconds, before the background load's own time
  };
  for (const Case c : {Case{true, true, 4}, Case{false, false, 0}}) {
    SCOPED_TRACE(c.online ? "online" : "offline");
    GameSession s;
    s.set_pref_int("privacy", 1);
    s.set_pref_int("levelback", 1);
    s.set_network(c.online);
    const double start = s.runtime().now();
    ASSERT_TRUE(done(s.load_scene("splashscreen")));
    EXPECT_EQ(s.shown("Splash.priacypanel"), false);
    EXPECT_EQ(s.shown("Splash.loadingpanel"), c.loading_shown);
    EXPECT_EQ(s.pref_int("levelback"), 0);
    EXPECT_EQ(s.event_count("game_start"), 1u);
    EXPECT_EQ(s.event_count("privacy_ok_clicked"), 0u);
    ASSERT_GE(seconds_until_scene(s, "main menu", 10), 0);
    EXPECT_NEAR(s.runtime().now() - start, c.opens_after + s.engine().async_load_seconds, 0.05);
  }
}

// The notice goes away on acceptance; a second tap, or a call on a later launch, starts neither a
// second wait nor a second load of the main menu.
TEST(StartupRoad, AcceptingAgainDoesNothing) {
  struct Case {
    const char* name;
    int privacy;
    bool online;
  };
  for (const Case c : {Case{"first launch", 0, true}, Case{"later launch online", 1, true},
                       Case{"later launch offline", 1, false}}) {
    SCOPED_TRACE(c.name);
    GameSession s;
    s.set_pref_int("privacy", c.privacy);
    s.set_network(c.online);
    ASSERT_TRUE(done(s.load_scene("splashscreen")));
    if (c.privacy == 0) {
      ASSERT_TRUE(done(s.click("Splash.Accept_btn_click()")));
      EXPECT_FALSE(s.can_tap("Splash.Accept_btn_click()")) << "the notice stays up";
    }
    // A quick second tap: its wait would end while the first load is still under way. Offline
    // the main menu is already on its way: the call comes before it opens.
    if (c.online) s.runtime().run_for(0.1);
    ASSERT_TRUE(done(s.call("Splash.Accept_btn_click()")));
    EXPECT_EQ(s.event_count("privacy_ok_clicked"), c.privacy == 0 ? 1u : 0u);
    ASSERT_TRUE(done(s.wait_until_scene("main menu", 10)));
    const int loads = s.engine().scenes_loaded();
    s.runtime().run_for(8);
    EXPECT_EQ(s.engine().scenes_loaded(), loads) << "the main menu loaded again";
    EXPECT_EQ(s.scene(), "main menu");
  }
}

}  // namespace
