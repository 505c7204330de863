// The wheel's slices file: what a broken file is refused with, and what the shipped one holds.
#include "scenes/asset_reader.h"
#include "scenes/spin/spin_wheel_panel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nlohmann::json;

// Every case starts from this valid document: twelve slices labelled "0" to "11", each with chance
// 1, so a refusal comes from the single edit made to it.
json twelve_slices() {
  json slices = json::array();
  for (int i = 0; i < 12; ++i) slices.push_back({{"text", std::to_string(i)}, {"chance", 1}});
  return {{"slices", slices}};
}

TEST(WheelFile, RefusesABrokenFileNamingTheFieldAndWhatWasExpected) {
  const struct {
    const char* what;
    std::function<void(json&)> edit;
    const char* message;
  } cases[] = {
      {"no slices", [](json& j) { j.erase("slices"); }, "slices: expected a value (the field is required)"},
      {"eleven slices", [](json& j) { j["slices"].erase(11); },
       "slices: expected an array of exactly 12 slices, in the order of the prize table"},
      {"a negative chance", [](json& j) { j["slices"][3]["chance"] = -1; },
       "slices[3].chance: expected an integer from 0 to 1000000, found -1"},
      {"a chance as text", [](json& j) { j["slices"][0]["chance"] = "1"; }, "slices[0].chance: expected an integer"},
      {"no chance at all", [](json& j) { for (auto& s : j["slices"]) s["chance"] = 0; },
       "slices: expected at least one slice with a chance above 0"},
      {"no label", [](json& j) { j["slices"][5].erase("text"); }, "slices[5].text: expected a value"},
      {"a bad colour", [](json& j) { j["slices"][2]["color"] = "red"; }, "slices[2].color: expected a colour"},
      {"a misspelt key", [](json& j) { j["slices"][1]["chanse"] = 1; }, "slices[1].chanse: unknown field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew on each pass, because an edit such as erasing slice 11 would otherwise carry over
    // into the next case.
    json doc = twelve_slices();
    c.edit(doc);
    try {
      game::parse_wheel(doc, "wheel.json");
      // Reached only when parsing returns normally; an exception of another type passes the catch
      // below and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const scenes::AssetError& e) {
      // A substring match, so a case may give just the start of a message, but the file name must
      // stand directly before the field's path.
      EXPECT_NE(std::string(e.what()).find(std::string("wheel.json: ") + c.message), std::string::npos) << e.what();
    }
  }
}

TEST(WheelFile, TheShippedWheelHasTwelveLabelledSlicesThatCanAllWin) {
  const auto slices = game::read_wheel_file(game::wheel_path());
  // Fatal on a mismatch, since slices[10] is indexed below.
  ASSERT_EQ(slices.size(), game::kWheelSlices);
  for (const auto& s : slices) {
    EXPECT_FALSE(s.text.empty());
    // Stricter than the parser, which takes a chance of 0 as long as some slice has more.
    EXPECT_GT(s.chance, 0);
    EXPECT_EQ(s.color.a, 1);
  }
  // The labels name the prizes the table pays.
  EXPECT_EQ(slices[0].text, "1000");
  EXPECT_EQ(slices[10].text, "25000");
}

}  // namespace
