/*
 * Checks that the ball shop and the balls used in play describe the same set, and that broken shop
 * files are refused. Three lists are matched by position: the shop entries, the ball file and the
 * gameplay prefabs, so an entry added to one must be added to the others at the same place. The
 * shipped data is compared by creating the objects in a headless engine and reading their
 * components; the parser tests use small documents held in memory, where the shop is parsed
 * against an already parsed list of balls.
 */
#include "platform/engine/headless.h"
#include "platform/engine/object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "scenes/ball_shop.h"
#include "scenes/gameplay_scene.h"
#include "scripts/play/BallControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

namespace {

using nlohmann::json;

// Creates an instance of the template, because the colour is read from a live renderer. A model
// without one gives a red of -1, which no real colour has, so the comparison fails instead of
// passing by accident.
platform::Color model_color(platform::Engine& e, const platform::Template& t) {
  platform::Object& o = e.instantiate(t);
  const auto* r = o.get_component_in_children<platform::MeshRenderer>(true);
  return r ? r->material.color : platform::Color{-1};
}

TEST(ShippedBallShop, EveryShopBallIsTheGameplayBallOfTheSameNumber) {
  const auto shop = scenes::load_ball_shop();
  const auto files = scenes::read_ball_file(scenes::assets_dir() / "balls.json");
  const auto content = game::shipped_gameplay_content();
  // The lengths have to agree before the loop, which uses one index for all three lists.
  ASSERT_EQ(shop.size(), 14u);
  ASSERT_EQ(files.size(), shop.size());
  ASSERT_EQ(content->Players.size(), shop.size());
  std::set<std::tuple<float, float, float, std::string, float, float, float>> looks;
  platform::HeadlessRuntime rt;
  platform::Engine& e = rt.engine();
  for (std::size_t i = 0; i < shop.size(); ++i) {
    SCOPED_TRACE(shop[i].ballName);
    const auto& f = files[i];
    // The whole look counts as one value: two balls may share a pattern or a trail as long as
    // something else in the tuple differs.
    looks.insert({f.color.r, f.color.g, f.color.b, f.pattern, f.trail.r, f.trail.g, f.trail.b});
    // Within the range the first six balls span.
    EXPECT_GE(f.MaxForce, 13.0f);
    EXPECT_LE(f.MaxForce, 20.0f);
    platform::Object& ball = e.instantiate(content->Players[i]);
    const auto* control = ball.get_component<game::BallControl>();
    ASSERT_TRUE(control);
    // The prefab has to carry the force from the file, so a change to balls.json reaches play.
    EXPECT_FLOAT_EQ(control->MaxForce, f.MaxForce);
    const platform::Color played = ball.get_component_in_children<platform::MeshRenderer>(true)->material.color;
    // The shop's model and the ball in play are separate templates, so their colours could drift
    // apart.
    EXPECT_EQ(model_color(e, shop[i].model), played);
    // The renderer sits on the object that the control's trail refers to, so it is looked up
    // through that reference.
    const auto* trail = control->trail->get_component<platform::TrailRenderer>();
    ASSERT_TRUE(trail);
    EXPECT_FLOAT_EQ(trail->start_color.r, f.trail.r);
    // A ball may be free to buy, but an upgrade has to cost something.
    EXPECT_GE(shop[i].Price, 0);
    EXPECT_GT(shop[i].upgradePrice, 0);
  }
  EXPECT_EQ(looks.size(), shop.size());
  // The first ball is the free one; the rest are for sale.
  EXPECT_FALSE(shop[0].locked);
  for (std::size_t i = 1; i < shop.size(); ++i) EXPECT_TRUE(shop[i].locked) << i;
}

json two_balls() {
  return json::parse(R"({"balls": [{"name": "A", "mass": 2, "MaxForce": 13, "forceModifier": 4},
                                   {"name": "B", "mass": 3, "MaxForce": 14, "forceModifier": 4}]})");
}

// Matches two_balls() entry for entry. Only the second is marked locked; the first relies on the
// default.
json two_shop_balls() {
  return json::parse(R"({"balls": [
      {"ballName": "A", "Price": 0, "upgradePrice": 10, "powerValue": 0.5, "gunpower": 0.5, "Accuracy": 0.5},
      {"ballName": "B", "Price": 100, "upgradePrice": 10, "powerValue": 0.5, "gunpower": 0.5, "Accuracy": 0.5, "locked": true}]})");
}

TEST(BallShopFile, RefusesABrokenFileNamingTheFieldAndWhatWasExpected) {
  const struct {
    const char* what;
    std::function<void(json&)> edit;
    const char* message;
  } cases[] = {
      {"one ball short", [](json& j) { j["balls"].erase(1); }, "balls: expected 2 entries, one per ball of balls.json, found 1"},
      {"same name twice", [](json& j) { j["balls"][1]["ballName"] = "A"; }, "balls[1].ballName: expected a name no other ball has"},
      {"empty name", [](json& j) { j["balls"][0]["ballName"] = ""; }, "balls[0].ballName: expected a name that is not empty"},
      {"negative price", [](json& j) { j["balls"][1]["Price"] = -5; }, "balls[1].Price: expected an integer from 0 to 1000000"},
      {"missing price", [](json& j) { j["balls"][1].erase("Price"); }, "balls[1].Price: expected a value"},
      {"stat above the slider", [](json& j) { j["balls"][0]["Accuracy"] = 1.5; }, "balls[0].Accuracy: expected a number from 0 to 1"},
      {"misspelt key", [](json& j) { j["balls"][0]["prise"] = 3; }, "balls[0]"},
  };
  // The shop parser takes the balls as an argument, since it checks that there is one entry per
  // ball: with two balls, a shop of one entry is refused.
  const auto balls = scenes::parse_balls(two_balls(), "balls.json");
  // The unspoilt document has to pass first; otherwise the refusals below could come from the
  // sample and not from the edits.
  ASSERT_NO_THROW(scenes::parse_ball_shop(two_shop_balls(), "ball_shop.json", balls));
  for (const auto& c : cases) {
    json doc = two_shop_balls();
    c.edit(doc);
    try {
      scenes::parse_ball_shop(doc, "ball_shop.json", balls);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const scenes::AssetError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("ball_shop.json: "), std::string::npos) << c.what << ": " << msg;
      // A repeated name is reported at the later entry, so the message points to balls[1].
      EXPECT_NE(msg.find(c.message), std::string::npos) << c.what << ": " << msg;
    }
  }
}

TEST(BallFile, RefusesAPatternTheRendererDoesNotDraw) {
  json doc = two_balls();
  doc["balls"][0]["pattern"] = "spots";
  try {
    scenes::parse_balls(doc, "balls.json");
    ADD_FAILURE() << "accepted";
  } catch (const scenes::AssetError& e) {
    // The empty text is a valid pattern and is listed among the choices in the message.
    EXPECT_NE(std::string(e.what()).find("balls[0].pattern: expected \"stripes\", \"checker\" or \"\""), std::string::npos)
        << e.what();
  }
  // Without a trail colour the trail takes the ball's.
  doc["balls"][0]["pattern"] = "checker";
  // The same document is used again, so the bad pattern had to be replaced first. The ball gets a
  // colour of its own here, and the trail must follow it.
  doc["balls"][0]["color"] = "#ff0000";
  const auto balls = scenes::parse_balls(doc, "balls.json");
  EXPECT_EQ(balls[0].pattern, "checker");
  EXPECT_EQ(balls[0].trail, balls[0].color);
}

}  // namespace
