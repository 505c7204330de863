// The service family's start-up and the main menu's fetch of the remote values, from the first
// scene on.
#include "platform/device/clock.h"
#include "platform/device/culture.h"
#include "platform/device/log.h"
#include "platform/services/remote_settings.h"
#include "scripts/services/RemoteSettingsInitializer.h"
#include "scripts/services/servicesSetup.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using game::RemoteSettingsInitializer;
using platform::FetchFailure;
using platform::log::Level;
using test_support::done;
using test_support::GameSession;

constexpr const char* kLoaded = "Remote data loaded and ready (last fetch time ";
constexpr const char* kDependencies = "Could not resolve all service dependencies: ";

// The fetch's lines in the order written.
std::vector<std::string> fetch_lines() {
  // Each entry is the fixed beginning of a line. The entry is returned instead of the logged text,
  // so lines that end in a time can be compared with a constant list. No entry is the beginning of
  // another, so one log line gives at most one result.
  static const char* const known[] = {"Fetching data...",
                                      "Fetch canceled.",
                                      "Fetch encountered an error.",
                                      "Fetch completed successfully!",
                                      "Fetch throttled until ",
                                      "Fetch failed for unknown reason",
                                      "Latest Fetch call still pending.",
                                      kLoaded};
  std::vector<std::string> out;
  for (const auto& e : platform::log::captured())
    for (const char* k : known)
      if (e.text.starts_with(k)) out.push_back(k);
  return out;
}

// The road's first scene makes the initializer; the main menu then starts its fetch.
void to_main_menu(GameSession& s) {
  // launch() has to come first, since the main menu does not make the initializer itself. Clearing
  // the log in between leaves only lines written from the menu's load on. The last wait lets a
  // fetch with the default latency finish; with a longer latency the helper returns while the
  // fetch is still running. A failed ASSERT leaves this helper, not the calling test.
  ASSERT_TRUE(done(s.launch()));
  ASSERT_TRUE(done(s.wait(0.1)));
  platform::log::clear_captured();
  ASSERT_TRUE(done(s.load_scene("main menu")));
  ASSERT_TRUE(done(s.wait(0.1)));
}

TEST(RemoteFetch, TheMainMenuFetchesAndActivatesAndEachOutcomeHasItsLines) {
  const struct {
    const char* name;
    FetchFailure failing;
    std::vector<std::string> lines;
    bool activated;
  } cases[] = {
      {"success", FetchFailure::none,
       {"Fetching data...", "Fetch completed successfully!", kLoaded}, true},
      {"error", FetchFailure::error,
       {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"}, false},
      {"invalid", FetchFailure::invalid, {"Fetching data...", "Fetch encountered an error."}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession s;
    // Set on the remote side before the fetch. get_bool turns true only once the fetched value has
    // been activated, which tells success apart from the two failures.
    s.remote_settings().set_remote("golf_zel_rwrd_cancle", "true");
    s.remote_settings().failing = c.failing;
    to_main_menu(s);
    EXPECT_EQ(fetch_lines(), c.lines);
    EXPECT_EQ(s.remote_settings().get_bool("golf_zel_rwrd_cancle"), c.activated);
  }
}

TEST(RemoteFetch, TheLoadedLineNamesTheTimeOfTheFetchOnTheDevicesClock) {
  GameSession s;
  s.remote_settings().latency = 2;
  to_main_menu(s);
  const platform::DateTime asked = platform::local_now();
  ASSERT_TRUE(done(s.wait(2.5)));
  std::string line;
  for (const auto& e : platform::log::captured())
    if (e.text.starts_with(kLoaded)) line = e.text;
  ASSERT_TRUE(line.ends_with(").")) << line;
  // Cuts the prefix off the front and the two closing characters ")." off the end, which leaves
  // just the time. The check above makes sure those two are there.
  const std::string when = line.substr(std::string(kLoaded).size(), line.size() - std::string(kLoaded).size() - 2);
  const auto parsed = platform::parse_general(when);
  ASSERT_TRUE(parsed) << when;
  // The network took its two seconds; the text keeps whole seconds.
  EXPECT_LE(std::abs(platform::seconds_between(asked, *parsed) - 2), 1.0) << when;
}

TEST(RemoteFetch, AThrottledFetchSaysUntilWhenAndChangesNothing) {
  GameSession s;
  // With a limit of 1 the first menu load uses up the allowance and the second one is throttled.
  s.remote_settings().throttle_limit = 1;
  s.remote_settings().set_remote("gameplay_spin", "1");
  to_main_menu(s);
  ASSERT_TRUE(s.remote_settings().get_bool("gameplay_spin"));
  // The remote value changes to 0 between the two loads. The local one must go on reading as true,
  // because a throttled fetch brings nothing to activate.
  s.remote_settings().set_remote("gameplay_spin", "0");
  platform::log::clear_captured();
  ASSERT_TRUE(done(s.load_scene("main menu")));
  ASSERT_TRUE(done(s.wait(0.1)));
  EXPECT_EQ(fetch_lines(),
            (std::vector<std::string>{"Fetching data...", "Fetch encountered an error.", "Fetch throttled until "}));
  EXPECT_TRUE(s.remote_settings().get_bool("gameplay_spin"));
  // The throttle ends a minute after the fetch that filled it.
  for (const auto& e : platform::log::captured())
    if (e.text.starts_with("Fetch throttled until ")) {
      // The comparison of the lines above has already shown that such a line exists, so this loop
      // cannot pass by finding nothing.
      const auto until = platform::parse_general(e.text.substr(std::string("Fetch throttled until ").size()));
      ASSERT_TRUE(until) << e.text;
      EXPECT_NEAR(platform::seconds_between(platform::local_now(), *until), 60, 1.5);
    }
}

TEST(RemoteFetch, ACanceledFetchWithAnotherOnItsWaySaysItIsStillPending) {
  GameSession s;
  // Five seconds keep the menu's fetch in flight well past the 0.1 that to_main_menu waits, so
  // there is still something to cancel.
  s.remote_settings().latency = 5;
  to_main_menu(s);
  platform::log::clear_captured();
  RemoteSettingsInitializer& remote = *RemoteSettingsInitializer::instance;
  s.remote_settings().cancel_fetches();
  // Called right after the cancel, before time moves on. The expected order puts this call's
  // "Fetching data..." ahead of the first fetch's "Fetch canceled.", whose continuation then finds
  // the new fetch pending.
  const auto later = remote.FetchDataAsync();
  ASSERT_TRUE(done(s.wait(0.1)));
  EXPECT_EQ(fetch_lines(),
            (std::vector<std::string>{"Fetching data...", "Fetch canceled.", "Latest Fetch call still pending."}));
  EXPECT_FALSE(later->done);
  ASSERT_TRUE(done(s.wait(5)));
  EXPECT_TRUE(later->done);
  EXPECT_EQ(later->end, platform::FetchEnd::completed);
}

TEST(RemoteFetch, TheTaskEndsOnceTheContinuationHasRun) {
  GameSession s;
  s.remote_settings().latency = 1;
  to_main_menu(s);
  const auto task = RemoteSettingsInitializer::instance->FetchDataAsync();
  EXPECT_FALSE(task->done);
  ASSERT_TRUE(done(s.wait(0.5)));
  EXPECT_FALSE(task->done);
  // At 0.5 s the one-second fetch is still out; 0.5 + 0.6 = 1.1 s is past its end.
  ASSERT_TRUE(done(s.wait(0.6)));
  EXPECT_TRUE(task->done);
  EXPECT_EQ(task->end, platform::FetchEnd::completed);
}

TEST(RemoteFetch, TheValuesReadAsBooleansByTheirWords) {
  // Case does not matter ("TRUE" and "true" read alike), and a word that is not recognised, such
  // as "maybe", reads as false instead of failing.
  const struct {
    const char* value;
    bool reads;
  } cases[] = {{"TRUE", true}, {"true", true}, {"Yes", true}, {"1", true}, {"", false},
               {"false", false}, {"off", false}, {"maybe", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    GameSession s;
    s.remote_settings().set_remote("golf_zel_rwrd_cancle", c.value);
    to_main_menu(s);
    // has() separates a value that arrived and reads as false from one that never arrived, which
    // would read as false too.
    EXPECT_TRUE(s.remote_settings().has("golf_zel_rwrd_cancle"));
    EXPECT_EQ(s.remote_settings().get_bool("golf_zel_rwrd_cancle"), c.reads);
  }
}

TEST(RemoteFetch, EveryMainMenuStartFetchesAndWithoutTheInitializerNoneDoes) {
  {
    GameSession s;
    to_main_menu(s);
    ASSERT_TRUE(done(s.load_scene("main menu")));
    ASSERT_TRUE(done(s.wait(0.1)));
    EXPECT_EQ(s.log_count("Fetching data..."), 2u);
    EXPECT_EQ(s.remote_settings().network_fetches(), 2);
  }
  {
    GameSession s;
    // Loading the menu directly skips the scene that makes the initializer. The menu must then
    // carry on without a fetch.
    ASSERT_TRUE(done(s.load_scene("main menu")));
    ASSERT_TRUE(done(s.wait(0.1)));
    EXPECT_FALSE(RemoteSettingsInitializer::instance);
    EXPECT_EQ(s.log_count("Fetching data..."), 0u);
    EXPECT_EQ(s.remote_settings().network_fetches(), 0);
    EXPECT_EQ(s.scene(), "main menu");
  }
}

TEST(ServiceStartUp, TheDependencyCheckGatesTheDefaultsAndTheFatalSwitchNotTheCrashReporter) {
  const struct {
    int status;
    std::size_t error_lines;  // the initializer's and servicesSetup's
  } cases[] = {{0, 0}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    GameSession s;
    s.remote_settings().dependency_status = c.status;
    // A default planted before launch. When the check passes, the defaults are replaced and
    // "stale" is gone; when it fails, they are left alone and it stays.
    s.remote_settings().set_defaults({{"stale", "1"}});
    platform::CrashReporting& crashes = platform::CrashReporting::of(s.engine());
    ASSERT_TRUE(done(s.launch()));
    ASSERT_TRUE(done(s.wait(0.1)));
    const std::string line = kDependencies + std::to_string(c.status);
    EXPECT_EQ(platform::log::count_containing(line, Level::error), c.error_lines);
    EXPECT_EQ(s.remote_settings().has("stale"), c.status != 0) << "the in-app defaults are an empty set";
    EXPECT_EQ(crashes.enabled, c.status == 0);
    auto* setup = s.engine().find_object_of_type<game::servicesSetup>(true);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->app != nullptr, c.status == 0);

    // Crash reporting starts a second and a half in, whatever the check said.
    ASSERT_TRUE(done(s.wait(1.3)));
    EXPECT_EQ(crashes.starts(), 0);
    // The time since launch is 0.1 + 1.3 = 1.4 s at the check above and 1.6 s after this wait, on
    // either side of the 1.5 s start. The eight seconds that follow show that it does not start
    // again.
    ASSERT_TRUE(done(s.wait(0.2)));
    EXPECT_EQ(crashes.starts(), 1);
    ASSERT_TRUE(done(s.wait(8)));
    EXPECT_EQ(crashes.starts(), 1);
  }
}

TEST(ServiceStartUp, TheInitializerLivesForTheRunAndTheLastOneMadeIsInUse) {
  GameSession s;
  ASSERT_TRUE(done(s.launch()));
  RemoteSettingsInitializer* first = RemoteSettingsInitializer::instance.get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(done(s.wait_until_scene("initilize", 10)));
  ASSERT_TRUE(done(s.load_scene("gameplay")));
  EXPECT_EQ(RemoteSettingsInitializer::instance.get(), first);
  EXPECT_EQ(s.engine().find_objects_of_type<game::servicesSetup>(true).size(), 0u) << "it goes with the first scene";
  // As with the events relay, making another component moves instance to it at once.
  auto& second = s.engine().create_object("another").add_component<RemoteSettingsInitializer>();
  EXPECT_EQ(RemoteSettingsInitializer::instance.get(), &second);
}

}  // namespace
