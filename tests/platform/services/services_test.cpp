#include "platform/services/analytics.h"
#include "platform/services/remote_settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace platform;

TEST(RemoteSettings, ReadsBooleansAndNumbersByTheServiceRules) {
  struct Case {
    const char* text;
    std::optional<bool> as_bool;
    std::optional<double> as_number;
  };
  const Case cases[] = {{"1", true, 1},           {"TRUE", true, {}},  {"t", true, {}},    {"Yes", true, {}},
                        {"on", true, {}},         {"0", false, 0},     {"off", false, {}}, {"", false, {}},
                        {"maybe", {}, {}},        {"12.5", {}, 12.5},  {"-3", {}, -3},     {"1,5", {}, {}},
                        {"20 seconds", {}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RemoteSettings::parse_bool(c.text), c.as_bool);
    EXPECT_EQ(RemoteSettings::parse_number(c.text), c.as_number);
  }
}

TEST(RemoteSettings, ValuesOnTheServiceShowOnlyOnceActivated) {
  RemoteSettings& r = RemoteSettings::instance();
  r.reset();
  EXPECT_FALSE(r.get_bool("gameplay_spin"));
  r.set_remote("gameplay_spin", "true");
  r.set_remote("cool_time_golf_zel", "25");
  EXPECT_FALSE(r.get_bool("gameplay_spin"));
  r.fetch_and_activate();
  EXPECT_TRUE(r.get_bool("gameplay_spin"));
  EXPECT_EQ(r.get_number("cool_time_golf_zel"), 25.0);
  EXPECT_FALSE(r.get_number("absent"));
  r.reset();
}

TEST(Analytics, KeepsEventsAndAppendsJsonLines) {
  const auto file = std::filesystem::temp_directory_path() / ("analytics-test-" + std::to_string(::getpid())) / "events.jsonl";
  Analytics a;
  a.set_file(file);
  a.log_event("Level_complete_1");
  a.log_event(Analytics::kEventLevelUp, {{Analytics::kParameterLevel, std::int64_t{3}}, {"where", std::string("list")}});
  EXPECT_EQ(a.count("Level_complete_1"), 1u);
  ASSERT_EQ(a.events().size(), 2u);
  std::ifstream in(file);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "Level_complete_1");
  EXPECT_EQ(lines[1]["params"]["level"], 3);
  EXPECT_EQ(lines[1]["params"]["where"], "list");
  std::filesystem::remove_all(file.parent_path());
}
