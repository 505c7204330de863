// The scenario runner on a small scene of its own (so these tests do not hang on the game's
// content), and the `minigolf run` command end to end.
#include "platform/device/date_time.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/secondary_ad_network.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "harness/runner.h"
#include "scenes/ui_helpers.h"
#include "tests/support/game_session.h"
#include "tests/support/temp_path.h"
#include "tests/app/command_run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using harness::parse_script;
using harness::run_script;
using test_support::GameSession;
using test_support::Step;

// A component with operations and fields for the runner to reach.
class Probe : public platform::Component {
 public:
  static inline int hits = 0;
  platform::Ref<platform::Object> panel;
  std::vector<platform::Ref<platform::Object>> slots;
  platform::Ref<platform::Text> label;

  Probe() {
    publish("hit", &Probe::hit);
    publish("rename", &Probe::rename);
    publish("load_second", &Probe::load_second);
    publish_field("panel", &panel);
    publish_field("slots", &slots);
    publish_field("label", &label);
  }
  void hit(int n) {
    hits += n;
    platform::Analytics::of(engine()).log_event("probe_hit");
    platform::log::info("probe hit {}", n);
  }
  void rename(std::string text) { label->text = std::move(text); }
  void load_second() { engine().load_scene("second"); }
};

void probe_scene(platform::Engine& e) {
  using game::ui::Rect;
  platform::Object& canvas = game::ui::canvas(e, "Canvas");
  auto& probe = canvas.add_component<Probe>();
  probe.panel = &game::ui::panel(e, canvas, "panel").object();
  game::ui::button(e, canvas, "hit button", "Hit", Rect::at({0.5f, 0.5f}, {0, 0}, {200, 80}), {"Probe.hit(2)"});
  game::ui::button(e, *probe.panel, "hidden button", "Hidden", Rect::at({0.5f, 0.2f}, {0, 0}, {200, 80}), {"Probe.hit(5)"});
  for (int i = 0; i < 3; ++i) {
    auto& slot = game::ui::group(e, canvas, fmt::format("slots[{}]", i), Rect::fill(), i != 1);
    probe.slots.push_back(&slot);
  }
  probe.label = &game::ui::text(e, canvas, "caption", "start", Rect::fill());
  game::ui::panel(e, canvas, "cover");  // drawn over the buttons when shown
  platform::Object& field = game::ui::group(e, canvas, "nameField", Rect::at({0.5f, 0.9f}, {0, 0}, {300, 60}));
  auto& input = field.add_component<platform::InputField>();
  input.on_end_edit.add_binding("Probe.hit(10)");
}

void probe_list(platform::Engine& e) {
  e.set_build_list({{"probe", &probe_scene}, {"second", [](platform::Engine& en) { en.create_object("marker"); }},
                    {"empty", {}}});
}

GameSession probe_session() {
  Probe::hits = 0;
  test_support::SessionOptions o;
  o.build_list = &probe_list;
  return GameSession(o);
}

TEST(ScenarioRunner, CarriesOutCommandsAndChecksWhatTheyDid) {
  GameSession s = probe_session();
  EXPECT_TRUE(s.script(R"(
    launch
    expect-scene probe
    expect-scene 0
    click Probe.hit(2)
    call Probe.hit(3)           # reaches the component as a binding would
    expect-event-count "probe_hit" 2
    expect-log-count "probe hit" 2
    expect-no-event "probe_miss"
    expect-active Probe.panel false
    expect-active Probe.slots[0] true
    expect-active Probe.slots[1] false
    expect-active "hit button" true
    expect-text Probe.label "start"
    call Probe.rename("two\nlines \"quoted\"")
    expect-text caption "two\nlines \"quoted\""
    type nameField "Ann"
    expect-text nameField "Ann"
    pref-int coins 7
    pref-text name "Bo"
    expect-pref-int coins 7
    expect-pref-text name "Bo"
    pref-delete name
    expect-pref-absent name
    clock "2026-03-01 08:00:00"
    clock +90
    call Probe.load_second
    expect-scene second
  )"));
  EXPECT_EQ(Probe::hits, 2 + 3 + 10);
  EXPECT_EQ(platform::format_iso(s.clock().now()).substr(0, 16), "2026-03-01 08:01");
}

TEST(ScenarioRunner, FailedExpectationsAreEachReportedWithLineExpectedAndFound) {
  GameSession s = probe_session();
  const auto script = parse_script(
      "load-scene probe\n"
      "expect-active Probe.panel true\n"
      "expect-text Probe.label \"end\"\n"
      "pref-int coins 3\n"
      "expect-pref-int coins 4\n"
      "expect-pref-int name 1\n"
      "expect-event \"probe_hit\"\n"
      "expect-scene second\n"
      "expect-active Probe.slots[7] true\n"
      "expect-active Probe.nothing true\n"
      "expect-active Missing.thing true\n"
      "expect-status Playing\n");
  ASSERT_TRUE(script.ok());
  const auto r = run_script(s, script);
  EXPECT_FALSE(r.stopped);  // expectations never stop a script
  EXPECT_EQ(r.expectations_checked, 10);
  std::vector<std::string> lines;
  for (const auto& f : r.failures) lines.push_back(harness::failure_line("t.scn", f));
  const std::vector<std::string> want = {
      "t.scn:2: expect-active Probe.panel true: expected Probe.panel shown, found it hidden",
      "t.scn:3: expect-text Probe.label \"end\": expected Probe.label to read \"end\", found \"start\"",
      "t.scn:5: expect-pref-int coins 4: expected coins = 4, found 3",
      "t.scn:6: expect-pref-int name 1: expected name = 1, found absent",
      "t.scn:7: expect-event \"probe_hit\": expected event \"probe_hit\", found none (no events at all)",
      "t.scn:8: expect-scene second: expected scene \"second\", found \"probe\" (index 0)",
      "t.scn:9: expect-active Probe.slots[7] true: Probe.slots has 3 entries, none at [7]",
      "t.scn:10: expect-active Probe.nothing true: Probe publishes no field nothing (published: panel, slots, label)",
      "t.scn:11: expect-active Missing.thing true: no live Missing and no object named \"Missing.thing\"",
      "t.scn:12: expect-status Playing: expected status Playing, found no GameManager",
  };
  EXPECT_EQ(lines, want);
}

TEST(ScenarioRunner, ACommandThatCannotBeCarriedOutFailsAndStopsTheScript) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"click Probe.hit(5)", "no usable button is bound to Probe.hit(5): 'hidden button' (hidden)"},
      {"click Probe.hit(9)", "no button is bound to Probe.hit(9)"},
      {"call Probe.jump", "Probe publishes no operation jump (published: hit, rename, load_second)"},
      {"call Probe.hit", "Probe.hit takes 1 argument(s), got 0"},
      {"call Probe.hit(\"x\")", "Probe.hit(\"x\") failed: argument 1 must be an integer, got \"x\""},
      {"call Nobody.hit(1)", "no live Nobody for Nobody.hit(1)"},
      {"load-scene elsewhere", "no scene \"elsewhere\" in the build list (\"probe\", \"second\", \"empty\")"},
      {"load-scene 2", "not available yet: scene \"empty\" has no builder"},
      {"wait-until-scene second 0.5", "scene \"second\" not loaded within 0.5 s, scene is \"probe\""},
      {"wait-rest", "no ball in the scene"},
      {"shoot 0 0.5", "no ball in the scene"},
      {"release", "release without a press"},
      {"type caption \"x\"", "caption has no input field"},
      {"type label \"x\"", "2 objects are named \"label\": name one through its component's field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GameSession s = probe_session();
    const auto script = parse_script(std::string("load-scene probe\n") + c.line + "\ncall Probe.hit(1)\n");
    ASSERT_TRUE(script.ok());
    const auto r = run_script(s, script);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].line, 2);
    EXPECT_EQ(r.failures[0].message, c.error);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(Probe::hits, 0) << "the line after the failure ran";
  }
}

TEST(ScenarioRunner, AdsFillOrFailEverywhereAndTheAppLeavesAndComesBackToTheForeground) {
  GameSession s = probe_session();
  platform::Engine& e = s.engine();
  auto& mediation = platform::AdMediation::of(e);
  auto& network = platform::AdNetwork::of(e);
  auto& secondary = platform::SecondaryAdNetwork::of(e);
  struct Quiet : platform::SecondaryAdsListener {} quiet;
  mediation.initialise();
  network.initialise({});
  secondary.initialise("1234567", false, &quiet);
  std::vector<platform::AppState> heard;
  network.on_app_state([&](platform::AppState st) { heard.push_back(st); });
  ASSERT_TRUE(s.script("load-scene probe\nads nofill\napp-state background"));
  mediation.load_rewarded("rw");
  secondary.load("Rewarded_Android", &quiet);
  bool network_filled = true;
  network.load_app_open("open", [&](std::unique_ptr<platform::FullScreenAd> ad, const platform::AdNetworkError*) {
    network_filled = ad != nullptr;
  });
  ASSERT_TRUE(s.script("wait 0.1\nads fill\napp-state foreground\napp-state foreground"));
  EXPECT_FALSE(mediation.is_rewarded_ready("rw"));
  EXPECT_FALSE(secondary.is_loaded("Rewarded_Android"));
  EXPECT_FALSE(network_filled);
  mediation.load_rewarded("rw");
  secondary.load("Rewarded_Android", &quiet);
  ASSERT_TRUE(s.script("wait 0.1"));
  EXPECT_TRUE(mediation.is_rewarded_ready("rw"));
  EXPECT_TRUE(secondary.is_loaded("Rewarded_Android"));
  EXPECT_EQ(heard, (std::vector<platform::AppState>{platform::AppState::background, platform::AppState::foreground}));
  secondary.forget(&quiet);
}

TEST(ScenarioRunner, TapGoesThroughThePointerAndCannotReachACoveredButton) {
  GameSession s = probe_session();
  ASSERT_TRUE(test_support::done(s.load_scene("probe")));
  ASSERT_TRUE(test_support::done(s.tap("Probe.hit(2)")));
  EXPECT_EQ(Probe::hits, 2);
  // a shown panel over the button takes the finger; pressing by binding still reaches it
  s.find("cover")->set_active(true);
  const Step covered = s.tap("Probe.hit(2)");
  EXPECT_EQ(covered.error,
            "no button bound to Probe.hit(2) can be tapped: 'hit button' is covered at its centre (640, 360) by "
            "something that is no button");
  EXPECT_FALSE(s.can_tap("Probe.hit(2)"));
  ASSERT_TRUE(test_support::done(s.click("Probe.hit(2)")));
  EXPECT_EQ(Probe::hits, 4);
}

TEST(ScenarioRunner, SessionsStartFreshAndCleanUp) {
  std::filesystem::path dir;
  {
    GameSession s = probe_session();
    dir = s.data_dir();
    EXPECT_TRUE(s.temporary_data_dir());
    EXPECT_TRUE(std::filesystem::exists(dir / platform::Store::kFileName));
    s.set_pref_int("coins", 5);
    s.analytics().log_event("old");
    EXPECT_THROW(GameSession second, std::logic_error);
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
  GameSession s = probe_session();
  EXPECT_FALSE(s.pref_int("coins"));
  EXPECT_EQ(s.event_count("old"), 0u);
}

// ---------------------------------------------------------------- the command

using app_test::CommandRun;
using app_test::run_minigolf;

std::filesystem::path write_file(const std::string& name, const std::string& text) {
  const auto path = test_support::own_temp_path(name);
  std::ofstream(path) << text;
  return path;
}

TEST(RunCommand, AFailedExpectationPrintsItsLineAndExitsNonZero) {
  const auto file = write_file("fails.scn", "pref-int coins 5\n# checks\nexpect-pref-int coins 6\nexpect-pref-int coins 5\n");
  const CommandRun r = run_minigolf("run " + file.string());
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find(file.string() + ":3: expect-pref-int coins 6: expected coins = 6, found 5\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find(":4:"), std::string::npos) << r.out;

  const auto good = write_file("passes.scn", "pref-int coins 5\nexpect-pref-int coins 5\n");
  const CommandRun ok = run_minigolf("run " + good.string());
  EXPECT_EQ(ok.code, 0) << ok.out;
}

TEST(RunCommand, SyntaxErrorsAreReportedBeforeAnythingRuns) {
  const auto dir = test_support::own_temp_path("run-syntax-data");
  std::filesystem::remove_all(dir);
  const auto file = write_file("syntax.scn", "pref-int coins 5\nwiat 3\nexpect-level x\n");
  const CommandRun r = run_minigolf("run " + file.string() + " --data-dir " + dir.string());
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find(file.string() + ":2: unknown command \"wiat\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(file.string() + ":3: expect-level: INDEX must be an integer"), std::string::npos) << r.out;
  // line 1 never ran: nothing was saved
  EXPECT_FALSE(std::filesystem::exists(dir / platform::Store::kFileName));
}

TEST(RunCommand, ReportHoldsEventsLogPrefsAndFailures) {
  const auto dir = test_support::own_temp_path("run-report-data");
  std::filesystem::remove_all(dir);
  const auto file = write_file("report.scn", "pref-int coins 5\npref-text name \"Ann\"\nexpect-pref-int coins 9\n");
  const auto report = test_support::own_temp_path("report.json");
  const CommandRun r = run_minigolf("run " + file.string() + " --data-dir " + dir.string() + " --report " + report.string());
  EXPECT_EQ(r.code, 1) << r.out;
  std::ifstream in(report);
  ASSERT_TRUE(in) << r.out;
  const auto j = nlohmann::json::parse(in);
  for (const char* key : {"events", "log", "prefs", "failures"}) EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_TRUE(j["events"].is_array());
  EXPECT_TRUE(j["log"].is_array());
  EXPECT_EQ(j["prefs"], nlohmann::json({{"coins", 5}, {"name", "Ann"}}));
  ASSERT_EQ(j["failures"].size(), 1u);
  EXPECT_EQ(j["failures"][0]["line"], 3);
  EXPECT_EQ(j["failures"][0]["message"], "expected coins = 9, found 5");
  // --data-dir keeps the saved state
  EXPECT_TRUE(std::filesystem::exists(dir / platform::Store::kFileName));
}

}  // namespace
