/*
 * Covers the parts of the services that answer within the call, mostly without running frames.
 * RemoteSettings is checked for how it reads texts as booleans and numbers and for keeping service
 * values hidden until they are activated. Analytics is checked along both ways an event takes,
 * into a bounded list in memory and onto a line of a file, together with its time stamp and its
 * counts. The last test shows that the services belong to one engine, so nothing recorded on one
 * appears on another.
 */
#include "platform/engine/headless.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace platform;

TEST(RemoteSettings, ReadsBooleansAndNumbersByTheServiceRules) {
  struct Case {
    const char* text;
    // Empty means the text cannot be read as this type, which is a different result from false or
    // zero.
    std::optional<bool> as_bool;
    std::optional<double> as_number;
  };
  // A boolean is one of a few whole words in either case, so "truee" and "2" are none. A number
  // must fill the text apart from spaces around it: " 7 " gives 7 but "20 seconds" gives nothing.
  // "1" and "0" count as both, and NaN and infinity are refused.
  const Case cases[] = {{"1", true, 1},           {"TRUE", true, {}},  {"t", true, {}},    {"Yes", true, {}},
                        {"on", true, {}},         {"0", false, 0},     {"off", false, {}}, {"", false, {}},
                        {"maybe", {}, {}},        {"12.5", {}, 12.5},  {"-3", {}, -3},     {"1,5", {}, {}},
                        {"20 seconds", {}, {}},   {"Y", true, {}},     {"n", false, {}},   {"F", false, {}},
                        {"OFF", false, {}},       {"No", false, {}},   {"2", {}, 2},       {"truee", {}, {}},
                        {"NaN", {}, {}},          {"inf", {}, {}},     {"1e40", {}, 1e40}, {"3,5", {}, {}},
                        {" 7 ", {}, 7},           {"+-3", {}, {}},     {"+", {}, {}},      {".5", {}, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RemoteSettings::parse_bool(c.text), c.as_bool);
    EXPECT_EQ(RemoteSettings::parse_number(c.text), c.as_number);
  }
}

TEST(RemoteSettings, ValuesOnTheServiceShowOnlyOnceActivated) {
  HeadlessRuntime rt;
  RemoteSettings& r = RemoteSettings::of(rt.engine());
  EXPECT_FALSE(r.get_bool("gameplay_spin"));
  r.set_remote("gameplay_spin", "true");
  r.set_remote("cool_time_golf_zel", "25");
  EXPECT_FALSE(r.get_bool("gameplay_spin"));
  // Fetches and activates within the call, so no frame has to run before the values can be read.
  r.fetch_and_activate();
  EXPECT_TRUE(r.get_bool("gameplay_spin"));
  EXPECT_EQ(r.get_number("cool_time_golf_zel"), 25.0);
  EXPECT_FALSE(r.get_number("absent"));
}

TEST(Analytics, KeepsEventsAndAppendsJsonLines) {
  // The test does not create this folder; the service has to do so before it can write.
  const auto file = std::filesystem::temp_directory_path() / ("analytics-test-" + std::to_string(::getpid())) / "events.jsonl";
  HeadlessRuntime rt;
  Analytics& a = Analytics::of(rt.engine());
  a.set_file(file);
  a.log_event("Level_complete_1");
  a.log_event(Analytics::kEventLevelUp, {{Analytics::kParameterLevel, std::int64_t{3}}, {"where", std::string("list")}});
  EXPECT_EQ(a.count("Level_complete_1"), 1u);
  ASSERT_EQ(a.events().size(), 2u);
  // Read while the service is still alive, so each event must have reached the file without
  // waiting for a shutdown.
  std::ifstream in(file);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  // Stops the test here if a line is missing, since the checks below index into the list.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "Level_complete_1");
  EXPECT_EQ(lines[1]["params"]["level"], 3);
  EXPECT_EQ(lines[1]["params"]["where"], "list");
  std::filesystem::remove_all(file.parent_path());
}

TEST(Analytics, EventsAreStampedWithTheEnginesRealClock) {
  HeadlessRuntime rt(0.1);
  Analytics& a = Analytics::of(rt.engine());
  a.log_event("before any frame");
  rt.step(3);
  a.log_event("after three frames");
  rt.engine().time().set_time_scale(0);  // scaled time stops, real time does not
  // At scale 0 these two frames add 0.2 s of real time, 0.3 to 0.5, while scaled time stays at
  // 0.3.
  rt.step(2);
  a.log_event("paused");
  ASSERT_EQ(a.events().size(), 3u);
  EXPECT_EQ(a.events()[0].time, 0);
  EXPECT_NEAR(a.events()[1].time, 0.3, 1e-9);
  EXPECT_NEAR(a.events()[2].time, 0.5, 1e-9);
  EXPECT_NEAR(rt.engine().time().time(), 0.3, 1e-6);
}

// A long session keeps the most recent events in memory, and counts every one.
TEST(Analytics, MemoryKeepsTheMostRecentEventsAndTheCountsCoverAll) {
  HeadlessRuntime rt;
  Analytics& a = Analytics::of(rt.engine());
  // Ten more than are kept, so events 0 to 9 drop out and the oldest one left carries i = 10.
  const std::size_t total = Analytics::kKeptEvents + 10;
  for (std::size_t i = 0; i < total; ++i)
    a.log_event(i % 2 ? "odd" : "even", {{"i", static_cast<std::int64_t>(i)}});
  ASSERT_EQ(a.events().size(), Analytics::kKeptEvents);
  EXPECT_EQ(std::get<std::int64_t>(a.events().front().params[0].value), 10);
  EXPECT_EQ(std::get<std::int64_t>(a.events().back().params[0].value), static_cast<std::int64_t>(total - 1));
  // The two halves are equal only when the total is even, so this holds as long as kKeptEvents is
  // an even number.
  EXPECT_EQ(a.count("even"), total / 2);
  EXPECT_EQ(a.count("odd"), total / 2);
  EXPECT_EQ(a.count("none"), 0u);
  // Resets the counts as well as the list, although the counts also cover events that had already
  // dropped out.
  a.clear();
  EXPECT_TRUE(a.events().empty());
  EXPECT_EQ(a.count("even"), 0u);
}

TEST(Services, EachEngineHasItsOwn) {
  HeadlessRuntime first, second;
  // Repeated lookups give the same object, which is what lets the chained calls below build on
  // each other.
  EXPECT_EQ(&Analytics::of(first.engine()), &Analytics::of(first.engine()));
  Analytics::of(first.engine()).log_event("only_first");
  // Sets an activated value directly, with no fetch, so has() would find it on the second engine
  // if the store were shared.
  RemoteSettings::of(first.engine()).set_activated("gameplay_spin", "true");
  EXPECT_EQ(Analytics::of(first.engine()).count("only_first"), 1u);
  EXPECT_EQ(Analytics::of(second.engine()).count("only_first"), 0u);
  EXPECT_TRUE(RemoteSettings::of(first.engine()).get_bool("gameplay_spin"));
  EXPECT_FALSE(RemoteSettings::of(second.engine()).has("gameplay_spin"));
  CrashReporting::of(first.engine()).start();
  EXPECT_EQ(CrashReporting::of(first.engine()).starts(), 1);
  EXPECT_EQ(CrashReporting::of(second.engine()).starts(), 0);
}
