// Coming back to the foreground: the held app-open ad shows, or a fresh one is asked for, except
// on the start-up road and without a network.
#include "tests/scripts/ads/ads_fixture.h"

namespace {

using namespace ads_test;
using platform::AppState;

// The loop never computes one of these. It checks the expected one against the screen and two log
// lines, of which "Minimize Inter Ad " must appear for shown and loaded alike.
enum class Outcome { shown, loaded, nothing };

const char* name_of(Outcome o) { return o == Outcome::shown ? "shown" : o == Outcome::loaded ? "loaded" : "nothing"; }

TEST(ForegroundReturn, TheHeldAppOpenAdShowsOnlyOffTheStartUpRoadAndOnline) {
  struct Case {
    const char* scene;
    bool online;
    bool held;
    Outcome outcome;
  };
  const Case cases[] = {
      {"main menu", true, true, Outcome::shown},    {"main menu", true, false, Outcome::loaded},
      {"gameplay", true, true, Outcome::shown},     {"main menu", false, true, Outcome::nothing},
      {"first", true, true, Outcome::nothing},      {"initilize", true, true, Outcome::nothing},
      {"splashscreen", true, true, Outcome::nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << (c.online ? " online" : " offline")
                                    << (c.held ? " with an ad held" : " with none") << ": " << name_of(c.outcome));
    AdsSession s;
    // The "first" row uses the session as constructed, with no further scene load.
    if (std::string(c.scene) != "first") {
      ASSERT_TRUE(done(s.load_scene(c.scene)));
    }
    // The ad is taken away after the scene has loaded, so the return finds nothing to show and has
    // to ask for one.
    if (!c.held) s.ads()._appOpenAd.reset();
    s.set_network(c.online);
    const std::size_t requests = platform::log::count_containing("App open ad loaded with response : ");
    // Clearing here limits the log checks below to this return, so a load line from start-up
    // cannot pass for the loaded outcome. The count taken before it only goes into the failure
    // message.
    platform::log::clear_captured();

    s.network().set_app_state(AppState::background);
    s.rt.step(3);
    EXPECT_TRUE(platform::log::contains(std::string("AppState Here is : ") + platform::app_state_name(AppState::background)));
    // Going to the background must not open the ad, even in the rows where the return will.
    EXPECT_EQ(s.on_screen(), "");
    s.network().set_app_state(AppState::foreground);
    s.rt.step(3);
    EXPECT_TRUE(platform::log::contains(std::string("AppState Here is : ") + platform::app_state_name(AppState::foreground)));
    EXPECT_TRUE(platform::log::contains("AppState Here is ForeGround Got True: "));
    EXPECT_EQ(s.on_screen() == "app open", c.outcome == Outcome::shown);
    EXPECT_EQ(platform::log::contains("Minimize Inter Ad "), c.outcome != Outcome::nothing);
    EXPECT_EQ(platform::log::count_containing("App open ad loaded with response : ") > 0,
              c.outcome == Outcome::loaded)
        << requests;
  }
}

TEST(ForegroundReturn, TheAdFreeFlagKeepsTheReturnQuiet) {
  AdsSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  // Without the flag the same scene and the same two state changes show the held ad, as in the
  // first row of the table above, so the empty screen below is the flag's doing.
  s.set_pref_int("ADSUNLOCK", 1);
  s.network().set_app_state(AppState::background);
  s.rt.step(3);
  s.network().set_app_state(AppState::foreground);
  s.rt.step(3);
  EXPECT_EQ(s.on_screen(), "");
}

}  // namespace
