// When the game's breaks get an interstitial: the cooldown in scaled play time from start-up and
// between shows, the game's time standing still while an advertisement covers it, and the remote
// cooldown with the values it refuses.
#include "tests/scripts/ads/ads_fixture.h"

#include "platform/services/remote_settings.h"

#include <limits>

namespace {

using namespace ads_test;
using game::GameStatus;

// These texts must match the manager's log lines word for word, since refused requests are
// recognised by them.
constexpr const char* kCooldown = "Ad is on cooldown. Please wait.";
constexpr const char* kNotReady = "Interstitial Ad Not Ready.";

// The captured log keeps growing, so callers take this count before an action and compare the
// difference, never the bare number.
std::size_t cooldown_lines() { return platform::log::count_containing(kCooldown); }

TEST(InterstitialCooldown, CountsScaledPlayTimeFromStartUpAndFromEachShow) {
  AdsSession s;
  s.play(0);
  s.run_to(5);
  const std::size_t before = cooldown_lines();
  s.lm().LevelFailed();
  EXPECT_EQ(cooldown_lines(), before + 1) << "5 s after start-up the default cooldown of 10 s still runs";
  EXPECT_EQ(s.on_screen(), "");

  // At 10.2 s of play the ten seconds from start-up are over. The refusal at 5 s did not restart
  // them.
  s.run_to(10.2);
  s.lm().LevelFailed();
  ASSERT_EQ(s.on_screen(), "interstitial");
  EXPECT_EQ(s.on_screen_unit(), s.settings().Interstitial_ID);
  // The manager's record is in scaled play time, which is why run_to can take its later targets
  // from it.
  const float shown_at = s.ads().lastAdTime;
  EXPECT_NEAR(shown_at, 10.2, 0.05);

  // The advertisement covers the game: its time stands still until the ad has gone.
  EXPECT_EQ(s.e.time().time_scale(), 0.0f);
  const double scaled_before = s.e.time().time();
  // Both clocks are read while the ad is up. Across the close the real one must advance by at
  // least the ad's length, and the scaled one must hardly move.
  const double real_before = s.rt.now();
  s.close_ad();
  EXPECT_GE(s.rt.now() - real_before, ads_test::kAdSeconds - 0.05);
  EXPECT_NEAR(s.e.time().time(), scaled_before, 0.05);
  EXPECT_EQ(s.e.time().time_scale(), 1.0f);

  // Had real time counted, the seconds spent on the ad would already belong to the cooldown. In
  // play time just 4 of the 10 seconds have passed.
  s.run_to(shown_at + 4);
  s.lm().LevelFailed();
  EXPECT_EQ(cooldown_lines(), before + 2) << "4 s after a show";
  EXPECT_EQ(s.on_screen(), "");

  // A minute with the game's time stopped does not count.
  s.e.time().set_time_scale(0);
  // Sixty real seconds add nothing to the 4 s of play time, so the request that follows is still
  // refused.
  s.rt.run_for(60);
  s.e.time().set_time_scale(1);
  s.lm().LevelFailed();
  EXPECT_EQ(cooldown_lines(), before + 3);

  s.run_to(shown_at + 10.1);
  s.lm().LevelFailed();
  EXPECT_EQ(s.on_screen(), "interstitial");
  // The screen has opened two ads in the whole test, so none of the refused requests opened one
  // unnoticed.
  EXPECT_EQ(s.screen().opened(), 1u + 1u);
}

TEST(InterstitialCooldown, APauseAsksTwiceAndOnlyTheFirstRequestShows) {
  AdsSession s;
  s.play(0);
  // The start-up cooldown must be over, or both requests of the click would be refused and two
  // lines logged.
  s.run_to(11);
  const std::size_t before = cooldown_lines();
  ASSERT_TRUE(done(s.click("UIManager.pasuebtn")));
  EXPECT_EQ(s.on_screen(), "interstitial");
  EXPECT_EQ(s.screen().opened(), 1u);
  // The first request shows the ad and starts the cooldown, and the second runs straight into it:
  // one ad and one cooldown line from a single click.
  EXPECT_EQ(cooldown_lines(), before + 1);
}

TEST(InterstitialCooldown, AUnitThatIsNotReadyIsNotLoadedByTheRequest) {
  AdsSession s;
  // Filling stops only after start-up has loaded an ad, so the first show below still succeeds and
  // only its reload fails.
  s.fill(false);
  s.run_to(10.5);
  s.ads().ShowInterstitial();
  ASSERT_EQ(s.on_screen(), "interstitial");
  s.close_ad();
  // The closed ad's reload fails; a request finds nothing and asks for nothing itself.
  s.run_to(21);
  // Retries fall about 2, 4 and 8 s apart from the close: near 12.5, 16.5 and 24.5 s. The moment
  // at 21 s lies between two of them, so a further failure could only come from the request.
  const std::size_t loads = s.mediation().count(AdFormat::interstitial, AdEvent::load_failed);
  const std::size_t not_ready = platform::log::count_containing(kNotReady);
  s.ads().ShowInterstitial();
  EXPECT_EQ(platform::log::count_containing(kNotReady), not_ready + 1);
  EXPECT_EQ(s.on_screen(), "");
  s.settle();
  EXPECT_EQ(s.mediation().count(AdFormat::interstitial, AdEvent::load_failed), loads);
  // A request that finds no ad leaves the time of the last show alone, so it does not start a new
  // cooldown.
  EXPECT_NEAR(s.ads().lastAdTime, 10.5, 0.05);
}

// Every break of the game asks the manager, which answers each with its cooldown line here.
TEST(InterstitialCooldown, EveryBreakOfTheGameAsksForAnInterstitial) {
  struct Caller {
    const char* what;
    const char* scene;
    // The action gets the session made for its row. An assertion that fails inside it ends only
    // the action, and the count in the loop is still checked.
    std::function<void(AdsSession&)> act;
  };
  const std::vector<Caller> callers = {
      {"level failed", "gameplay", [](AdsSession& s) { s.lm().LevelFailed(); }},
      {"after a completion", "gameplay", [](AdsSession& s) { ASSERT_TRUE(done(s.call("LevelManager.delayAd()"))); }},
      {"home from the pause panel", "gameplay", [](AdsSession& s) { ASSERT_TRUE(done(s.call("UIManager.PauseHome()"))); }},
      {"main menu from the game", "gameplay", [](AdsSession& s) { ASSERT_TRUE(done(s.call("UIManager.MainMenuClick()"))); }},
      {"the gameplay control", "gameplay", [](AdsSession& s) { ASSERT_TRUE(done(s.call("UIManager.PlayInterstetialAd()"))); }},
      {"a remote gameplay control", "gameplay",
       [](AdsSession& s) {
         // The remote controls ask only when their key is switched on. This row uses "true" and
         // the menu row "yes", and both must count as on.
         s.set_remote("golf_rc", "true");
         ASSERT_TRUE(done(s.call("UIManager.PlayRCAd(\"golf_rc\")")));
       }},
      {"exit answered no", "main menu", [](AdsSession& s) { ASSERT_TRUE(done(s.call("MenuManager.NoExitBtn()"))); }},
      {"settings saved", "main menu", [](AdsSession& s) { ASSERT_TRUE(done(s.call("MenuManager.saveBtn()"))); }},
      {"back from the ball shop", "main menu",
       [](AdsSession& s) { ASSERT_TRUE(done(s.call("MenuManager.BallSelectionback()"))); }},
      {"the menu control", "main menu", [](AdsSession& s) { ASSERT_TRUE(done(s.call("MenuManager.ShowInterstitialAd()"))); }},
      {"a remote menu control", "main menu",
       [](AdsSession& s) {
         s.set_remote("menu_rc", "yes");
         ASSERT_TRUE(done(s.call("MenuManager.PlayRCAd(\"menu_rc\")")));
       }},
      {"a reward offer closed", "main menu",
       [](AdsSession& s) {
         s.set_remote("golf_zel_rwrd_cancle", "true");
         ASSERT_TRUE(done(s.call("MenuManager.rwrdcncle()")));
       }},
      {"a ball selected", "main menu", [](AdsSession& s) { ASSERT_TRUE(done(s.call("BallSelection.SelectCar()"))); }},
      {"a ground chosen", "main menu", [](AdsSession& s) { ASSERT_TRUE(done(s.call("GroundSelection.GroundSeleect(1)"))); }},
      {"the profile confirmed", "main menu", [](AdsSession& s) { ASSERT_TRUE(done(s.call("Avatar.ContinueAvatar()"))); }},
  };
  for (const Caller& c : callers) {
    SCOPED_TRACE(c.what);
    AdsSession s;
    if (std::string(c.scene) == "gameplay") {
      s.play(0);
    } else {
      ASSERT_TRUE(done(s.load_scene(c.scene)));
    }
    // With the longest interval every request is refused and leaves exactly one line. No ad covers
    // the game, and it does not matter whether one was loaded.
    s.ads().minAdInterval = game::AdsManager::kMaxAdInterval;
    const std::size_t before = cooldown_lines();
    c.act(s);
    // The difference must be exactly one, so a break that asks twice fails just like one that does
    // not ask.
    EXPECT_EQ(cooldown_lines(), before + 1);
  }
}

TEST(InterstitialCooldown, TheRemoteFlagsOfTheControlsStopTheirRequest) {
  AdsSession s;
  ASSERT_TRUE(done(s.load_scene("main menu")));
  // The cooldown would log a line for any request that got through, so an unchanged count proves
  // that none was made.
  s.ads().minAdInterval = game::AdsManager::kMaxAdInterval;
  const std::size_t before = cooldown_lines();
  // A key without a remote value counts as off.
  ASSERT_TRUE(done(s.call("MenuManager.PlayRCAd(\"unset_key\")")));
  s.set_remote("menu_rc", "true");
  // The key is on now, so it is the stored RemoveAds flag that holds back the second call.
  s.set_pref_int("RemoveAds", 1);
  ASSERT_TRUE(done(s.call("MenuManager.PlayRCAd(\"menu_rc\")")));
  EXPECT_EQ(cooldown_lines(), before);
}

// ---------------------------------------------------------------- the remote cooldown

TEST(RemoteCooldown, TheMainMenuFetchesItAndOnlyASensibleValueReplacesTheCooldown) {
  constexpr const char* kUpdated = "Updated Ad Cooldown Interval: ";
  constexpr const char* kRefused = "is not a cooldown from 0 to";
  struct Case {
    const char* value;  // null: absent
    float expected;
    // Both flags are false for an absent and for an empty value: the cooldown stays at 10 and
    // neither line is logged. Any other unusable text must leave a warning.
    bool updated;
    bool refused;
  };
  // The range includes both ends: 0 and 3600 are taken, -5 and 3601 refused. The text 1e40 is a
  // number but too large for a float, and 12.5 shows that fractions are kept.
  const Case cases[] = {
      {"30", 30, true, false},    {"0", 0, true, false},          {nullptr, 10, false, false},
      {"", 10, false, false},     {"NaN", 10, false, true},       {"1e40", 10, false, true},
      {"-5", 10, false, true},    {"3601", 10, false, true},      {"3600", 3600, true, false},
      {"12.5", 12.5f, true, false}, {"soon", 10, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(absent)");
    AdsSession s;
    // The value has to be in place before the main menu loads, because that load starts the fetch.
    if (c.value) s.remote_settings().set_remote("cool_time_golf_zel", c.value);
    const std::size_t updated = platform::log::count_containing(kUpdated);
    const std::size_t refused = platform::log::count_containing(kRefused, platform::log::Level::warning);
    ASSERT_TRUE(done(s.load_scene("main menu")));
    s.rt.run_for(1);
    // After a refusal the default of 10 must still be there, neither clamped to the nearest bound
    // nor set to zero.
    EXPECT_EQ(s.ads().minAdInterval, c.expected);
    EXPECT_EQ(platform::log::count_containing(kUpdated), updated + (c.updated ? 1 : 0));
    if (c.updated) {
      EXPECT_TRUE(platform::log::contains(std::string(kUpdated) + fmt::format("{}", c.expected)));
    }
    EXPECT_EQ(platform::log::count_containing(kRefused, platform::log::Level::warning), refused + (c.refused ? 1 : 0));
  }
}

// What the value means for the player: with 30 a break 20 s after a show gets nothing, with 0 a
// break right after one closed gets the next.
TEST(RemoteCooldown, TheFetchedValueSpacesTheInterstitials) {
  for (const auto& [value, second_shows] : {std::pair{"30", false}, std::pair{"0", true}}) {
    SCOPED_TRACE(value);
    AdsSession s;
    s.remote_settings().set_remote("cool_time_golf_zel", value);
    ASSERT_TRUE(done(s.load_scene("main menu")));
    // With 30 the wait from start-up is also 30 s, so the first show needs 31. With 0 it would be
    // allowed at once, but both runs use the same times.
    s.run_to(31);
    s.ads().ShowInterstitial();
    ASSERT_EQ(s.on_screen(), "interstitial");
    s.close_ad();
    // Play time stood still during the ad, so this is about 20 s after the show: too early for a
    // cooldown of 30, long enough for 0.
    s.run_to(s.e.time().time() + 20);
    // The reload must have succeeded, so that a missing second ad can only be put down to the
    // cooldown.
    ASSERT_TRUE(s.mediation().is_interstitial_ready(s.settings().Interstitial_ID));
    s.ads().ShowInterstitial();
    EXPECT_EQ(s.on_screen() == "interstitial", second_shows);
  }
}

}  // namespace
