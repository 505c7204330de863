// Recordings of plays and their replays: a recorded play replays to the same trajectory and end,
// whatever its frame steps were; a changed recording is caught at the frame that gives it away; a
// malformed file is refused with its line and field.
#include "platform/input/input.h"
#include "harness/recorder.h"
#include "harness/recording.h"
#include "harness/replay.h"
#include "harness/runner.h"
#include "harness/script.h"
#include "harness/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

namespace sc = harness;

// The first fairway with the settings a scenario can change on the way: the network, the ads,
// the app leaving and coming back, the clock, a typed-in setting.
constexpr const char* kScenario = R"(
network off
ads nofill
load-scene gameplay
click UIManager.levels(0)
wait 6
click tutorial.skip
app-state background
app-state foreground
clock +3600
network on
shoot 20 0.5
wait-rest
pref-int probe 3
wait 1
)";

std::string text_of(const sc::Recording& r) {
  std::ostringstream out;
  sc::write_recording(out, r);
  return out.str();
}

sc::Recording read_back(const std::string& text) {
  std::istringstream in(text);
  std::string why;
  auto r = sc::read_recording(in, &why);
  EXPECT_TRUE(r) << why;
  return r ? *r : sc::Recording{};
}

// A session started from some saved state, recorded through the scenario.
sc::Recording record_scenario() {
  sc::Session s;
  // Before the recording: part of the saved state it starts from.
  s.set_pref_int("Levels_golf", 3);
  s.set_pref_int("coins", 500);
  s.set_pref_text("Name", "Ada");
  sc::Recorder recorder(s);
  const sc::Script script = sc::parse_script(kScenario);
  EXPECT_TRUE(script.ok());
  const sc::RunResult run = sc::run_script(s, script);
  for (const auto& f : run.failures) ADD_FAILURE() << f.line << ": " << f.message;
  return recorder.finish();
}

std::size_t frames_with_ball(const sc::Recording& r) {
  return static_cast<std::size_t>(std::count_if(r.frames.begin(), r.frames.end(), [](const auto& f) { return f.ball.has_value(); }));
}

// The frame (counting from 1) of the first pointer event of a kind, from frame `after` on.
std::size_t frame_with(const sc::Recording& r, const std::string& kind, std::size_t after = 1) {
  for (std::size_t i = after - 1; i < r.frames.size(); ++i)
    for (const auto& e : r.frames[i].events)
      if (e.name() == kind) return i + 1;
  return 0;
}

TEST(Replay, ARecordedScenarioReplaysToTheSameHashAndOutcome) {
  const sc::Recording recorded = record_scenario();
  ASSERT_GT(frames_with_ball(recorded), 100u) << "the ball should have been seen rolling";
  std::set<std::string> kinds;
  for (const auto& f : recorded.frames)
    for (const auto& e : f.events) kinds.insert(std::string(e.name()));
  for (const char* k : {"network", "ads", "load-scene", "click", "app-state", "clock-move", "press", "move", "release",
                        "pref-int"})
    EXPECT_TRUE(kinds.count(k)) << "no \"" << k << "\" event recorded";
  EXPECT_EQ(recorded.start.prefs.size(), 3u);
  EXPECT_EQ(recorded.outcome.levels_unlocked, 3);
  EXPECT_EQ(recorded.outcome.status, "Playing");

  // Through the file format and back, nothing lost.
  const std::string text = text_of(recorded);
  const sc::Recording read = read_back(text);
  EXPECT_EQ(text_of(read), text);

  const sc::ReplayResult replayed = sc::replay(read);
  EXPECT_TRUE(replayed.matches(read)) << (replayed.problems.empty() ? replayed.ball_difference : replayed.problems[0]);
  EXPECT_EQ(replayed.hash, recorded.hash);
  EXPECT_EQ(replayed.outcome, recorded.outcome);
  EXPECT_EQ(replayed.frames, recorded.frames.size());
  // The saved state it started from came along: the coins went on from 500.
  EXPECT_GE(replayed.outcome.coins, 500);
}

// A window's frames come at whatever times the display gives; the ball rolls with those steps and
// the replay must give the very same ones.
TEST(Replay, FramesOfVaryingRealStepsReplayExactly) {
  sc::Recording recorded;
  {
    sc::Session s;
    s.set_pref_int("Levels_golf", 1);
    sc::Recorder recorder(s);
    const sc::Script setup = sc::parse_script("load-scene gameplay\nclick UIManager.levels(0)\nwait 6\nclick tutorial.skip\n");
    ASSERT_TRUE(sc::run_script(s, setup).ok());
    ASSERT_TRUE(s.shoot(0, 0.6));
    const double steps[] = {0.0171, 0.0329, 0.0161, 0.25, 0.0013, 0.0166, 0.051, 0.0333};
    for (int i = 0; i < 400; ++i) s.runtime().advance(steps[i % 8]);
    recorded = recorder.finish();
  }
  ASSERT_GT(frames_with_ball(recorded), 400u);
  const sc::Recording read = read_back(text_of(recorded));
  const sc::ReplayResult same = sc::replay(read);
  EXPECT_TRUE(same.matches(read)) << same.ball_difference;

  // One long step in the middle of the roll: the ball goes elsewhere from that frame on.
  sc::Recording changed = read;
  const std::size_t n = changed.frames.size() - 390;  // the tenth frame of the roll
  changed.frames[n - 1].dt = 0.2;
  const sc::ReplayResult differs = sc::replay(changed);
  EXPECT_FALSE(differs.matches(changed));
  ASSERT_TRUE(differs.ball_differs_at);
  EXPECT_EQ(*differs.ball_differs_at, n);
}

TEST(Replay, ATamperedRecordingIsRefusedAtTheFrameThatGivesItAway) {
  const sc::Recording recorded = record_scenario();
  const std::size_t press = frame_with(recorded, "press", frame_with(recorded, "app-state"));
  const std::size_t move = frame_with(recorded, "move", press);
  const std::size_t release = frame_with(recorded, "release", press);
  ASSERT_GT(press, 0u);
  ASSERT_GT(move, 0u);
  ASSERT_GT(release, move);
  std::size_t rolling = 0;  // a frame after the strike with the ball in it
  for (std::size_t i = move + 20; i < recorded.frames.size() && !rolling; ++i)
    if (recorded.frames[i - 1].ball) rolling = i;
  ASSERT_GT(rolling, 0u);

  struct Case {
    const char* what;
    std::function<void(sc::Recording&)> tamper;
    std::optional<std::size_t> first_difference;  // nothing: only a later frame is known to give it away
    bool ball_differs;
  };
  const Case cases[] = {
      {"a ball position", [&](sc::Recording& r) { r.frames[rolling - 1].ball->x += 0.001f; }, rolling, true},
      {"the drag of the shot",
       [&](sc::Recording& r) {
         for (std::size_t i = move; i <= release; ++i)
           for (auto& e : r.frames[i - 1].events)
             if (e.kind == platform::OutsideKind::move) std::get<double>(e.args[0]) += 40;
       },
       std::nullopt, true},
      {"the coins at the end", [](sc::Recording& r) { r.outcome.coins += 1; }, std::nullopt, false},
      {"the hash", [](sc::Recording& r) { r.hash ^= 1; }, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sc::Recording r = read_back(text_of(recorded));
    c.tamper(r);
    const sc::ReplayResult result = sc::replay(r);
    EXPECT_FALSE(result.matches(r));
    EXPECT_EQ(result.ball_differs_at.has_value(), c.ball_differs);
    if (c.first_difference) {
      EXPECT_EQ(result.ball_differs_at, c.first_difference);
    }
    if (c.ball_differs && result.ball_differs_at) {
      EXPECT_GT(*result.ball_differs_at, move);
    }
  }
}

TEST(Replay, ARecordingStartsWithItsSession) {
  sc::Session s;
  s.runtime().step();
  EXPECT_THROW(sc::Recorder{s}, std::logic_error);
}

// A small recording by hand, each case changing one line of it.
constexpr const char* kHead =
    R"({"recording":"minigolf","format":1,"version":"0.1.0","seed":1,"clock_us":1767268800000000,"network":true,)"
    R"("ads_close_themselves":true,"screen":[1280,720],"services":null,"prefs":{"coins":40,"Name":"Al"}})";
constexpr const char* kFrame1 = R"({"f":1,"dt":0.016666666666666666,"in":[["load-scene",0]]})";
constexpr const char* kFrame2 = R"({"f":2,"dt":0.016666666666666666,"in":[["press",640,360],["release"]]})";
constexpr const char* kEnd =
    R"({"end":true,"frames":2,"hash":"0123456789abcdef","outcome":{"scene":"first","status":"none","level":-1,)"
    R"("coins":40,"levels_unlocked":0}})";

std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const auto& l : ls) out += l + "\n";
  return out;
}

TEST(RecordingFile, AGoodOneIsReadWhole) {
  const sc::Recording r = read_back(lines({kHead, kFrame1, kFrame2, kEnd}));
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.start.prefs.size(), 2u);
  ASSERT_EQ(r.frames[1].events.size(), 2u);
  EXPECT_EQ(std::get<double>(r.frames[1].events[0].args[1]), 360);
  EXPECT_EQ(r.hash, 0x0123456789abcdefull);
  EXPECT_EQ(r.outcome.coins, 40);
  EXPECT_TRUE(r.start.notes.is_null());
  EXPECT_NE(text_of(r).find("\"format\":1,"), std::string::npos) << "a recording without notes stays format 1";

  // Notes make it format 2, and come back as they went.
  sc::Recording noted = r;
  noted.start.notes = {{"level", 3}, {"level_file", "00ff"}};
  const std::string text = text_of(noted);
  EXPECT_NE(text.find("\"format\":2"), std::string::npos);
  EXPECT_EQ(read_back(text).start.notes, noted.start.notes);
}

TEST(RecordingFile, ABadOneIsRefusedNamingTheLineAndTheField) {
  const std::string head = kHead, f1 = kFrame1, f2 = kFrame2, end = kEnd;
  auto swap = [](std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {lines({"{nope", f1, f2, end}), "line 1: not JSON"},
      {lines({swap(head, "\"format\":1", "\"format\":3"), f1, f2, end}), "line 1: field \"format\": format 3 is newer"},
      {lines({swap(head, "\"coins\":40", "\"coins\":4.5"), f1, f2, end}),
       "line 1: field \"prefs.coins\": expected a 32-bit whole number or a text"},
      {lines({swap(head, "\"screen\":[1280,720]", "\"screen\":[1280]"), f1, f2, end}), "line 1: field \"screen\""},
      {lines({swap(head, "\"prefs\"", "\"notes\":{\"level\":1},\"prefs\""), f1, f2, end}),
       "line 1: field \"notes\": a format 1 recording has no notes"},
      {lines({swap(swap(head, "\"format\":1", "\"format\":2"), "\"prefs\"", "\"notes\":[1],\"prefs\""), f1, f2, end}),
       "line 1: field \"notes\": expected an object"},
      {lines({head, f1, swap(f2, "\"dt\":0.016666666666666666,", ""), end}), "line 3: field \"dt\": missing"},
      {lines({head, f1, swap(f2, "\"dt\":0.016666666666666666", "\"dt\":-1"), end}), "line 3: field \"dt\": a frame step cannot be negative"},
      {lines({head, f1, swap(f2, "\"f\":2", "\"f\":5"), end}), "line 3: field \"f\": frame 5 where frame 2 was due"},
      {lines({head, f1, swap(f2, "\"press\"", "\"jump\""), end}), "line 3: field \"in[0]\": no event \"jump\""},
      {lines({head, f1, swap(f2, "640", "\"left\""), end}), "line 3: field \"in[0]\": argument 1 of \"press\": expected a number"},
      {lines({head, f1, swap(f2, "[\"release\"]", "[\"release\",1]"), end}), "line 3: field \"in[1]\": \"release\" takes 0 arguments"},
      {lines({head, swap(f1, "[\"load-scene\",0]", "[\"network\",\"maybe\"]"), f2, end}),
       "line 2: field \"in[0]\": \"network\" takes on or off"},
      {lines({head, swap(f1, "\"f\":1", "\"f\":1,\"speed\":2"), f2, end}), "line 2: field \"speed\": not a field of this line"},
      {lines({head, f1, f2}), "line 3: the recording stops without its \"end\" line"},
      {lines({head, f1, f2, swap(end, "\"frames\":2", "\"frames\":9")}), "line 4: field \"frames\": says 9 frames, the recording holds 2"},
      {lines({head, f1, f2, swap(end, "0123456789abcdef", "xyz")}), "line 4: field \"hash\": expected 16 hex digits"},
      {lines({head, f1, f2, swap(end, "\"status\":\"none\",", "")}), "line 4: field \"status\": missing"},
      {lines({head, f1, f2, end, f1}), "line 5: more after the \"end\" line"},
      {"", "line 1: empty"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    std::string why;
    EXPECT_FALSE(sc::read_recording(in, &why)) << c.message;
    EXPECT_NE(why.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << why;
  }
}

}  // namespace
