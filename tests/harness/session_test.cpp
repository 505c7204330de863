#include "platform/device/log.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_screen.h"
#include "platform/services/attribution.h"
#include "platform/services/crash_reporting.h"
#include "platform/services/remote_settings.h"
#include "platform/services/settings_fields.h"
#include "platform/store/store.h"
#include "harness/demo.h"
#include "harness/menu_walk.h"
#include "harness/runner.h"
#include "harness/script.h"
#include "scenes/ui_helpers.h"
#include "tests/platform/store/temp_dir.h"
#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using test_support::GameSession;

test_support::SessionOptions in_folder(const std::filesystem::path& dir) {
  test_support::SessionOptions o;
  o.data_dir = dir;
  return o;
}

std::size_t lines_containing(const std::filesystem::path& file, const std::string& text) {
  std::ifstream in(file);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
  return n;
}

// Sessions one after the other in one process, as the tests and the demo run them: each engine has
// its own store and services, so the second sees of the first only what its data folder kept.
TEST(Session, OneAfterTheOtherEachSeesOnlyItsOwnSavedStateEventsAndRemoteValues) {
  for (const bool same_folder : {true, false}) {
    SCOPED_TRACE(same_folder ? "the same data folder" : "another data folder");
    TempDir first_dir, second_dir;
    const std::filesystem::path second_path = same_folder ? first_dir.path() : second_dir.path();
    {
      GameSession first(in_folder(first_dir.path()));
      ASSERT_TRUE(first.script(R"(
        pref-int Levels_golf 5
        remote gameplay_spin "true"
        load-scene gameplay
        expect-log-count "level else 0" 1     # the game read the remote value
        click UIManager.levels(1)
        expect-event-count "Level_no5" 1
      )"));
    }
    {
      GameSession second(in_folder(second_path));
      EXPECT_EQ(second.pref_int("Levels_golf"), same_folder ? std::optional(5) : std::nullopt);
      EXPECT_EQ(second.event_count("Level_no5"), 0u);
      EXPECT_FALSE(second.remote_settings().has("gameplay_spin"));
      ASSERT_TRUE(second.script(R"(
        pref-int Levels_golf 7
        load-scene gameplay
        expect-log-count "level else" 0
        click UIManager.levels(2)
        expect-event-count "Level_no7" 1
        expect-no-event "Level_no5"
      )"));
    }
    // What each folder kept: its own sessions' saved state and event lines.
    EXPECT_EQ(platform::Store::open(first_dir.path())->get_int("Levels_golf"), same_folder ? 7 : 5);
    const auto first_events = first_dir.path() / "analytics.jsonl";
    EXPECT_EQ(lines_containing(first_events, "Level_no5"), 1u);
    EXPECT_EQ(lines_containing(first_events, "Level_no7"), same_folder ? 1u : 0u);
    if (!same_folder) {
      EXPECT_EQ(platform::Store::open(second_path)->get_int("Levels_golf"), 7);
      EXPECT_EQ(lines_containing(second_path / "analytics.jsonl", "Level_no5"), 0u);
    }
  }
}

}  // namespace

namespace {

using harness::Session;

// A session as `minigolf run` makes it: the shipped services file unless told otherwise, and the
// services' records in the data folder.
TEST(SessionServices, TheShippedFileIsAppliedAndTheRecordsGoToTheDataFolder) {
  const TempDir dir;
  {
    Session s(in_folder(dir.path()));
    platform::Engine& e = s.engine();
    const auto& behaviour = platform::AdMediation::of(e).behaviour("any unit");
    EXPECT_DOUBLE_EQ(behaviour.fill_rate, 0.85);
    EXPECT_GT(behaviour.load_latency, 0);
    EXPECT_EQ(platform::CrashReporting::of(e).file(), dir.path() / "crash.jsonl");
    platform::Attribution::of(e).reporter()->report("banner", 5, 800, "USD", "SimNetwork");
  }
  EXPECT_EQ(lines_containing(dir.path() / "attribution.jsonl", "\"unit_id\":\"banner\""), 1u);
}

TEST(SessionServices, ANamedFileReplacesTheShippedOneAndABadOneStopsTheSession) {
  const TempDir dir;
  const auto good = dir.path() / "good.json";
  std::ofstream(good) << R"({"ad_mediation": {"default": {"fill": false}}})";
  const auto bad = dir.path() / "bad.json";
  std::ofstream(bad) << R"({"ad_network": {"default": {"paid_micros": "lots"}}})";

  auto options = in_folder(dir.path() / "data");
  options.services_file = good;
  {
    Session s(options);
    EXPECT_EQ(platform::AdMediation::of(s.engine()).behaviour("u").fill, false);
    EXPECT_DOUBLE_EQ(platform::AdMediation::of(s.engine()).behaviour("u").fill_rate, 1.0);  // not the shipped one's
  }
  options.services_file = bad;
  try {
    Session s(options);
    ADD_FAILURE() << "a bad services file was taken";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(bad.string()), std::string::npos) << what;
    EXPECT_NE(what.find("\"paid_micros\""), std::string::npos) << what;
  }
  // The harness keeps the steady defaults unless it is given a file.
  GameSession steady;
  EXPECT_DOUBLE_EQ(platform::AdMediation::of(steady.engine()).behaviour("u").load_latency, 0);
  EXPECT_DOUBLE_EQ(platform::RemoteSettings::of(steady.engine()).latency, 0);
}

}  // namespace

namespace {

// An ad covering the game is waited out before the player's next action; the harness's steady
// sessions act at once.
TEST(SessionServices, ThePlayersNextActionWaitsForTheAdOnScreenToClose) {
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait ? "waits" : "acts at once");
    test_support::SessionOptions o;
    o.build_list = [](platform::Engine& e) {
      e.set_build_list({{"only", [](platform::Engine& en) {
                           platform::Object& canvas = game::ui::canvas(en, "Canvas");
                           game::ui::button(en, canvas, "go", "Go", game::ui::Rect::at({0.5f, 0.5f}, {0, 0}, {200, 80}),
                                            {"Nobody.go()"});
                         }}});
    };
    o.steady_services = true;
    o.wait_out_ads = wait;
    harness::Session s(o);
    platform::ShownAd ad;
    ad.service = "test";
    ad.format = "interstitial";
    ad.seconds = 2;
    auto& screen = platform::AdScreen::of(s.engine());
    ASSERT_TRUE(screen.open(ad, {}, {}));
    const double before = s.runtime().now();
    ASSERT_TRUE(test_support::done(s.launch()));
    EXPECT_EQ(screen.showing().has_value(), !wait);
    EXPECT_EQ(s.runtime().now() - before >= 2, wait);
    screen.close();
    EXPECT_TRUE(s.can_tap("Nobody.go()"));
    ASSERT_TRUE(screen.open(ad, {}, {}));
    EXPECT_FALSE(s.can_tap("Nobody.go()"));  // no finger gets past the ad
    const test_support::Step tapped = s.tap("Nobody.go()");
    EXPECT_EQ(tapped.ok(), wait) << tapped.error;  // waited out, or refused under the ad
    EXPECT_EQ(screen.showing().has_value(), !wait);
    screen.close();
  }
}

// An ad that stays up far longer than any the services may show (as a setting of 1e9 s made one)
// holds game time still: every wait gives up within its bound in real time instead of hanging.
TEST(SessionWaits, GiveUpInRealTimeWhileAnAdHoldsGameTimeStill) {
  struct Case {
    const char* what;
    bool wait_out_ads;
    std::function<test_support::Step(harness::Session&)> wait;
    const char* failure;
    double bound;  // its own timeout
  };
  const Case cases[] = {
      {"the next tap waits the ad out", true, [](auto& s) { return s.tap("MenuManager.PlayBtnClick()"); },
       "ad stayed on screen for 90 s", 30},
      {"the walk to the menu", false, [](auto& s) { return harness::walk_to_main_menu(s); },
       "the main menu did not come within 30 s", 30},
      {"a level made ready to shoot", false,
       [](auto& s) {
         if (test_support::Step st = s.load_scene("gameplay"); !st) return st;
         return harness::wait_ready_to_shoot(s);
       },
       "the level did not become playable within 60 s", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::SessionOptions o;
    o.steady_services = true;
    o.wait_out_ads = c.wait_out_ads;
    harness::Session s(o);
    ASSERT_TRUE(test_support::done(s.launch()));
    platform::ShownAd ad;
    ad.service = "test";
    ad.format = "interstitial";
    ad.seconds = 1e9;
    ASSERT_TRUE(platform::AdScreen::of(s.engine()).open(ad, {}, {}));
    const double before = s.runtime().now();
    const test_support::Step st = c.wait(s);
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.error.find(c.failure), std::string::npos) << st.error;
    EXPECT_LE(s.runtime().now() - before, c.bound + platform::settings::kMaxViewSeconds + 1);
    EXPECT_TRUE(platform::AdScreen::of(s.engine()).showing()) << "the ad was not closed to get by";
  }
}

// A whole session of ads, filling and not: its routine events (loads failed and retried, revenue,
// the app going away and back) are information and warnings, so an error line stands out.
TEST(SessionServices, RoutineAdEventsOfAWholeSessionLogNoErrors) {
  struct Case {
    const char* script;
    const char* routine;  // a line the session must have logged, and at what level
    platform::log::Level level;
  };
  const Case cases[] = {
      {"session_ads_fill.scn", "Ad Revenue Paid for", platform::log::Level::info},
      {"session_ads_nofill.scn", "failed to load an ad with error", platform::log::Level::warning},
  };
  const auto scenarios = std::filesystem::path(__FILE__).parent_path() / "../scenarios";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const auto script = harness::read_script(scenarios / c.script);
    ASSERT_TRUE(script.ok()) << script.errors.front().message;
    harness::Session s{harness::SessionOptions{}};
    const auto result = harness::run_script(s, script);
    ASSERT_TRUE(result.ok()) << harness::failure_line(c.script, result.failures.front());
    EXPECT_GT(platform::log::count_containing(c.routine, c.level), 0u);
    for (const auto& line : platform::log::captured())
      EXPECT_NE(line.level, platform::log::Level::error) << line.text;
  }
}

}  // namespace

namespace {

struct FullDisk {
  FullDisk() { platform::Store::simulate_full_disk(true); }
  ~FullDisk() { platform::Store::simulate_full_disk(false); }
};

}  // namespace

// The device fills up during play: the game plays on with what it showed, the player is told once,
// and told again when saving works; the store then holds it all.
TEST(Session, AFullDiskIsToldToThePlayerOnceAndSavingResumes) {
  TempDir dir;
  {
    GameSession game(in_folder(dir.path()));
    {
      FullDisk full;
      ASSERT_TRUE(game.script(R"(
        pref-int coins 6120
        wait 1
        pref-int coins 6130
        wait 1
        expect-pref-int coins 6130
        expect-log-count "Your progress could not be saved: the device is out of space" 1
        expect-log-count "Your progress is saved again" 0
      )"));
      EXPECT_EQ(platform::Store::open(dir.path())->get_int("coins"), 0);
    }
    ASSERT_TRUE(game.script(R"(
      pref-int Levels_golf 3
      wait 0.1
      expect-log-count "Your progress is saved again" 1
      expect-log-count "Your progress could not be saved" 1
    )"));
  }
  auto store = platform::Store::open(dir.path());
  EXPECT_EQ(store->get_int("coins"), 6130);
  EXPECT_EQ(store->get_int("Levels_golf"), 3);
}

// A sound store the device cannot read at start-up is not played over as a first launch.
TEST(Session, DoesNotStartOverAStoreThatCannotBeRead) {
  TempDir dir;
  platform::Store::open(dir.path())->set_int("coins", 3210);
  {
    FullDisk full;
    try {
      GameSession game(in_folder(dir.path()));
      ADD_FAILURE() << "the session started";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be read now (disk I/O error: the device is out of space)"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(platform::Store::open(dir.path())->get_int("coins"), 3210);
}
