// Level and ball files: what a broken file is refused with, and what the shipped files hold.
#include "scenes/levels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

namespace {

using nlohmann::json;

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

json small_balls() {
  return json::parse(R"({"balls": [{"name": "White", "mass": 2.6, "MaxForce": 13, "forceModifier": 4.3}]})");
}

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
  EXPECT_EQ(level.course.floors[0].walls, std::vector<bool>(4, true));
  EXPECT_EQ(level.course.cup.position, platform::Vec3(0, 0, 7));
  ASSERT_EQ(level.solution.size(), 1u);
  EXPECT_FLOAT_EQ(level.solution[0].power, 0.6f);
}

TEST(LevelFile, AMissingOrMalformedFileIsRefusedWithItsPath) {
  const auto dir = std::filesystem::temp_directory_path() / "minigolf-assets-test";
  std::filesystem::create_directories(dir);
  EXPECT_THROW(scenes::read_level_file(dir / "absent.json"), scenes::AssetError);
  const auto bad = dir / "bad.json";
  { std::ofstream(bad) << "{\"shotCount\": 3,"; }
  try {
    scenes::read_level_file(bad);
    ADD_FAILURE() << "accepted";
  } catch (const scenes::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.json: not valid JSON"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

TEST(BallFile, RefusesABallThatCannotBePlayed) {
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

}  // namespace
