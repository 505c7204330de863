// Level and ball files: what a broken file is refused with, and what the shipped files hold.
#include "scenes/levels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <tuple>

namespace {

using nlohmann::json;

// A small valid level for the tests to spoil. The floor spans x -1..1 and z -1..8, so it holds
// both the tee at the origin and the cup at z = 7. Its four corners give edges 0 to 3. Optional
// parts such as walls are left out, so tests can check their defaults or add them.
json small_level() {
  return json::parse(R"({
    "shotCount": 3,
    "levelreward": 40,
    "course": {
      "floors": [{"points": [[-1, 0, -1], [1, 0, -1], [1, 0, 8], [-1, 0, 8]]}],
      "outOfBounds": {"center": [0, -1.2, 4], "size": [30, 1, 30]},
      "cup": {"position": [0, 0, 7]}
    },
    "scenery": {"ground": {"y": -2, "size": [40, 40]}},
    "solution": [{"heading": 0, "power": 0.6}]
  })");
}

// One valid ball with just a name and its three numbers; the tests change one of them at a time.
json small_balls() {
  return json::parse(R"({"balls": [{"name": "White", "mass": 2.6, "MaxForce": 13, "forceModifier": 4.3}]})");
}

// One way to spoil a valid document. The edit runs on a fresh copy, so cases do not build on each
// other.
struct BrokenCase {
  const char* what;
  std::function<void(json&)> edit;
  const char* message;  // the part of the refusal that names the field and what was expected
};

TEST(LevelFile, RefusesABrokenFileNamingTheFieldAndWhatWasExpected) {
  const std::vector<BrokenCase> cases = {
      {"missing shotCount", [](json& j) { j.erase("shotCount"); }, "shotCount: expected a value (the field is required)"},
      {"shotCount as text", [](json& j) { j["shotCount"] = "3"; }, "shotCount: expected an integer from 1 to 99, found \"3\""},
      {"negative shotCount", [](json& j) { j["shotCount"] = -2; }, "shotCount: expected an integer from 1 to 99, found -2"},
      {"fractional levelreward", [](json& j) { j["levelreward"] = 2.5; }, "levelreward: expected an integer"},
      {"no cup", [](json& j) { j["course"].erase("cup"); }, "course.cup: expected a value (the field is required)"},
      {"no out-of-bounds volume", [](json& j) { j["course"].erase("outOfBounds"); }, "course.outOfBounds: expected a value"},
      {"floor with two corners", [](json& j) { j["course"]["floors"][0]["points"] = json::parse("[[0,0,0],[1,0,0]]"); },
       "course.floors[0].points: expected an array of at least 3 elements"},
      {"crossing floor edges",
       [](json& j) { j["course"]["floors"][0]["points"] = json::parse("[[-1,0,-1],[1,0,8],[1,0,-1],[-1,0,8]]"); },
       "course.floors[0].points: expected the corners of a simple polygon"},
      {"corner with two numbers", [](json& j) { j["course"]["floors"][0]["points"][2] = json::parse("[1, 8]"); },
       "course.floors[0].points[2]: expected an array of 3 numbers, found [1,8]"},
      {"wall on a missing edge", [](json& j) { j["course"]["floors"][0]["walls"] = json::parse("[0, 4]"); },
       "course.floors[0].walls[1]: expected an edge number from 0 to 3, found 4"},
      {"zero-size volume", [](json& j) { j["course"]["outOfBounds"]["size"] = json::parse("[30, 0, 30]"); },
       "course.outOfBounds.size: expected an array of 3 numbers above 0"},
      {"misspelt key", [](json& j) { j["course"]["cup"]["positon"] = json::parse("[0, 0, 7]"); },
       "course.cup.positon: unknown field"},
      {"cup off the course", [](json& j) { j["course"]["cup"]["position"] = json::parse("[5, 0, 7]"); },
       "course.cup.position: expected a point on one of the floors"},
      {"tee off the course", [](json& j) { j["course"]["floors"][0]["points"][0] = json::parse("[0.5, 0, -1]"); },
       "course.floors: expected a floor under the tee at the origin"},
      {"a surface the courses do not have", [](json& j) { j["course"]["floors"][0]["surface"] = "mud"; },
       "course.floors[0].surface: expected \"turf\", \"sand\" or \"ice\", found \"mud\""},
      {"a bumper without width",
       [](json& j) { j["course"]["bumpers"] = json::array({{{"center", {0, 0, 3}}, {"radius", 0}}}); },
       "course.bumpers[0].radius: expected a number from 0.1 to 3, found 0"},
      {"power above 1", [](json& j) { j["solution"][0]["power"] = 1.5; }, "solution[0].power: expected a number from 0 to 1, found 1.5"},
      {"more shots than allowed", [](json& j) { j["shotCount"] = 1; j["solution"].push_back(j["solution"][0]); },
       "solution: expected at most shotCount (1) shots"},
      {"bad colour", [](json& j) { j["scenery"]["ground"]["look"] = json::parse(R"({"color": "#12345"})"); },
       "scenery.ground.look.color: expected a colour"},
      {"not an object", [](json& j) { j = json::array(); }, "(top): expected an object"},
  };
  for (const auto& c : cases) {
    json doc = small_level();
    c.edit(doc);
    try {
      scenes::parse_level(doc, "levels/level07.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const scenes::AssetError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("levels/level07.json: "), std::string::npos) << c.what << ": " << msg;
      EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    }
  }
}

TEST(LevelFile, ReadsASmallLevel) {
  const auto level = scenes::parse_level(small_level(), "small.json");
  EXPECT_EQ(level.shotCount, 3);
  EXPECT_EQ(level.levelreward, 40);
  ASSERT_EQ(level.course.floors.size(), 1u);
  // The file gives no walls, and the default is a wall on each edge, one flag per corner.
  EXPECT_EQ(level.course.floors[0].walls, std::vector<bool>(4, true));
  EXPECT_EQ(level.course.cup.position, platform::Vec3(0, 0, 7));
  // A fatal check, because the next line indexes the list.
  ASSERT_EQ(level.solution.size(), 1u);
  EXPECT_FLOAT_EQ(level.solution[0].power, 0.6f);
}

TEST(LevelFile, AMissingOrMalformedFileIsRefusedWithItsPath) {
  const auto dir = std::filesystem::temp_directory_path() / "minigolf-assets-test";
  std::filesystem::create_directories(dir);
  // A file that cannot be opened raises the same error type as one with bad contents, so callers
  // need one handler for both.
  EXPECT_THROW(scenes::read_level_file(dir / "absent.json"), scenes::AssetError);
  const auto bad = dir / "bad.json";
  // Cut short, and a number past what a double holds.
  for (const char* text : {"{\"shotCount\": 3,", "{\"shotCount\": 1e400}"}) {
    { std::ofstream(bad) << text; }
    // The stream above is a temporary and is closed at the end of its statement, so the text is on
    // disk before it is read. The JSON library reports the two texts with different exception
    // types, a syntax error and a number out of range, and the reader has to turn both into an
    // AssetError.
    try {
      scenes::read_level_file(bad);
      ADD_FAILURE() << text << ": accepted";
    } catch (const scenes::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.json: not valid JSON"), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(BallFile, RefusesABallThatCannotBePlayed) {
  // Zero and negative forces are refused by different rules: -4 falls outside the range 0 to
  // 10000, while 0 is inside it and is caught by a further check that the value is above 0.
  const std::vector<BrokenCase> cases = {
      {"MaxForce 0", [](json& j) { j["balls"][0]["MaxForce"] = 0; }, "balls[0].MaxForce: expected a number above 0, found 0"},
      {"negative MaxForce", [](json& j) { j["balls"][0]["MaxForce"] = -4; }, "balls[0].MaxForce: expected a number from 0 to 10000"},
      {"missing MaxForce", [](json& j) { j["balls"][0].erase("MaxForce"); }, "balls[0].MaxForce: expected a value"},
      {"forceModifier 0", [](json& j) { j["balls"][0]["forceModifier"] = 0; }, "balls[0].forceModifier: expected a number above 0"},
      {"mass as text", [](json& j) { j["balls"][0]["mass"] = "heavy"; }, "balls[0].mass: expected a number from 0.01 to 1000, found \"heavy\""},
      {"no balls", [](json& j) { j["balls"] = json::array(); }, "balls: expected an array of at least 1 element"},
  };
  for (const auto& c : cases) {
    json doc = small_balls();
    c.edit(doc);
    try {
      scenes::parse_balls(doc, "balls.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const scenes::AssetError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("balls.json: "), std::string::npos) << c.what << ": " << msg;
      EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    }
  }
}

// Writing a solution must lose nothing the reader needs and change nothing else. The two shots fit
// the shotCount of 3; more than that and the parser would refuse the result.
TEST(LevelFile, ASolutionIsRecordedInTheFileAndReadBackAsItWasTried) {
  const std::string text = small_level().dump(2);
  // Values chosen to need rounding, wrapping and limiting: a heading just under a full turn, a
  // negative heading and a power above 1.
  const std::vector<scenes::Shot> shots = {{359.97f, 0.71f}, {-90.04f, 1.2f}};
  const std::string updated = scenes::with_solution(text, shots, "small.json");
  const auto level = scenes::parse_level(json::parse(updated), "small.json");
  ASSERT_EQ(level.solution.size(), 2u);
  // Rounded to what the file keeps, so the solver tries exactly the shot that is replayed.
  for (std::size_t i = 0; i < shots.size(); ++i) {
    // Compared exactly, with no tolerance: recorded() must give the very floats that come back
    // from the file.
    const scenes::Shot r = scenes::recorded(shots[i]);
    EXPECT_EQ(level.solution[i].heading, r.heading);
    EXPECT_EQ(level.solution[i].power, r.power);
  }
  // Rounding to one decimal turns 359.97 into 360.0, so the heading has to be wrapped after
  // rounding to come out as 0. In the same way -90.04 becomes 270.0, and the power of 1.2 is cut
  // to 1.
  EXPECT_EQ(level.solution[0].heading, 0.0f);
  EXPECT_EQ(level.solution[1].heading, 270.0f);
  EXPECT_EQ(level.solution[1].power, 1.0f);
  // Everything else is left as it was.
  json before = json::parse(text), after = json::parse(updated);
  // With the replaced member gone from both sides, whatever remains has to be equal.
  before.erase("solution");
  after.erase("solution");
  EXPECT_EQ(before, after);
  // A text with no solution member is refused; the member is replaced, not added.
  EXPECT_THROW(scenes::with_solution("{\"shotCount\": 3}", shots, "x.json"), scenes::AssetError);
}

// The replacement works on the text, so it has to pick the same member as the JSON reader would. A
// plain search for the word would be misled by each of these cases.
TEST(LevelFile, TheSolutionReplacedIsTheTopLevelMemberTheReaderReads) {
  const std::vector<scenes::Shot> shots = {{90, 0.5f}};
  json named = small_level();
  named["name"] = "solution";  // the word as a text, before the member (keys are written sorted)
  const std::string escaped_key = R"({"sol\u0075tion": [], "shotCount": 3})";
  // When a key is repeated the reader keeps the last one, so the first stays untouched, and so
  // does the one nested in x.
  const std::string repeated = R"({"solution": [{"heading": 1, "power": 0}], "x": {"solution": [1]}, "solution": []})";
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // the text with the shots in place of the member the reader reads
  };
  // The written form: headings with one decimal, powers with three, and an indent that fits a file
  // written with two spaces. It is the same even when the text around it is compact.
  const std::string list = "[\n    {\"heading\": 90.0, \"power\": 0.500}\n  ]";
  const std::string named_text = named.dump();
  // The search runs from the end, and solution sorts last among the top-level keys, so this finds
  // the start of its list and only the closing brace follows it.
  const std::size_t at = named_text.rfind("[{\"heading\"");
  const Case cases[] = {
      {"the word as a name", named_text, named_text.substr(0, at) + list + "}"},
      {"an escaped key", escaped_key, R"({"sol\u0075tion": )" + list + R"(, "shotCount": 3})"},
      {"a repeated member and a nested one",
       repeated, R"({"solution": [{"heading": 1, "power": 0}], "x": {"solution": [1]}, "solution": )" + list + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(scenes::with_solution(c.text, shots, "x.json"), c.expected);
  }
  // Here the word is only a value and there is no such key, so nothing may be replaced.
  EXPECT_THROW(scenes::with_solution(R"({"name": "solution", "list": [1, 2]})", shots, "x.json"), scenes::AssetError);
}

// How much harder each level plays is the player model's to say (Player.TheLastLevelPunishesAThumb
// ThatTheFirstForgives); a hard level may give fewer shots, not more.
TEST(ShippedLevels, TwentyCoursesThatPayMore) {
  const auto levels = scenes::read_level_files();
  ASSERT_EQ(levels.size(), 20u);
  for (std::size_t i = 1; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i].path.filename().string());
    EXPECT_GT(levels[i].levelreward, levels[i - 1].levelreward);
  }
  for (const auto& l : levels) {
    SCOPED_TRACE(l.path.filename().string());
    EXPECT_FALSE(l.solution.empty()) << "no recorded solution";
    EXPECT_LE(static_cast<int>(l.solution.size()), l.shotCount);
  }
}

TEST(ShippedLevels, NoTwoCoursesAreTheSame) {
  std::vector<json> shapes;
  for (int i = 0; i < scenes::kLevelCount; ++i) {
    // Read as plain JSON and not through the level parser, so that courses can be compared part by
    // part as they are written.
    json course = scenes::read_json_file(scenes::level_path(scenes::assets_dir(), i))["course"];
    // Only the shape counts: a course is not new for being painted another colour.
    json shape;
    // Only the corner points are copied, which leaves out the rest of a floor's description; of
    // the cup, only the position is kept.
    for (const auto& f : course["floors"]) shape["floors"].push_back(f["points"]);
    shape["cup"] = course["cup"]["position"];
    for (const char* key : {"humps", "blocks", "spinners", "destroyers", "checkpoints"})
      if (course.contains(key)) shape[key] = course[key];
    shapes.push_back(shape);
  }
  // Compares each pair once. The message counts levels from 1, while the indices start at 0.
  for (std::size_t i = 0; i < shapes.size(); ++i)
    for (std::size_t j = i + 1; j < shapes.size(); ++j) EXPECT_NE(shapes[i], shapes[j]) << "levels " << i + 1 << " and " << j + 1;
}

TEST(ShippedLevels, TheCourseObjectsAppearWhereTheLevelsNeedThem) {
  const auto levels = scenes::read_level_files();
  // Most of these count levels, adding at most 1 per level however many objects it holds. The two
  // scroll counters count single scrollers by direction.
  int timers = 0, openings = 0, hand_overs = 0, destroyers = 0, spinners = 0, checkpoints = 0, scroll_left = 0,
      scroll_right = 0, slopes = 0, humps = 0;
  for (const auto& l : levels) {
    const auto& c = l.course;
    timers += c.timer.has_value();
    openings += c.opening.has_value();
    hand_overs += c.hand_over.has_value();
    destroyers += !c.destroyers.empty();
    spinners += !c.spinners.empty();
    checkpoints += !c.checkpoints.empty();
    humps += !c.humps.empty();
    for (const auto& s : c.scrollers) (s.rightwards ? scroll_right : scroll_left) += 1;
    // A level counts as sloped once if some floor has a corner at another height than that floor's
    // first corner. Flat floors at different heights do not count.
    bool sloped = false;
    for (const auto& f : c.floors)
      for (const auto& p : f.points) sloped = sloped || p.y != f.points.front().y;
    slopes += sloped;
  }
  // Lower limits, so levels can gain objects freely but cannot lose the last ones that show a
  // feature.
  EXPECT_GE(timers, 2);
  EXPECT_GE(openings, 1);
  EXPECT_GE(hand_overs, 1);
  EXPECT_GE(destroyers, 2);
  EXPECT_GE(spinners, 2);
  EXPECT_GE(checkpoints, 2);
  EXPECT_GE(slopes, 3);  // ramps and banks
  EXPECT_GE(humps, 2);
  EXPECT_GE(scroll_left, 1);
  EXPECT_GE(scroll_right, 1);
  // The cutscene levels carry their cameras and the object the cutscene hides.
  for (int i : {2, 4, 5, 6, 7}) {
    // The indices start at 0, so 2 is the third level. Reordering the levels means changing these
    // numbers.
    EXPECT_TRUE(levels[static_cast<std::size_t>(i)].course.cutscene) << i;
    EXPECT_FALSE(levels[static_cast<std::size_t>(i)].course.circles.empty()) << i;
  }
  EXPECT_TRUE(levels[3].course.intro_camera);
}

TEST(ShippedBalls, SixOrMoreBallsThatCanBeStruckHard) {
  const auto balls = scenes::read_ball_file(scenes::assets_dir() / "balls.json");
  ASSERT_GE(balls.size(), 6u);
  std::set<std::tuple<float, float, float>> colors;
  std::set<float> masses;
  for (const auto& b : balls) {
    SCOPED_TRACE(b.name);
    // Every colour of the aim line (red from a power of 12.9) can show.
    EXPECT_GE(b.MaxForce, 12.9f);
    // A set drops duplicates, so its size equals the number of balls only if no two share a
    // colour; the masses are checked in the same way.
    colors.insert({b.color.r, b.color.g, b.color.b});
    masses.insert(b.mass);
  }
  EXPECT_EQ(colors.size(), balls.size());
  EXPECT_EQ(masses.size(), balls.size());
}

}  // namespace
