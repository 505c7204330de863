#include "platform/device/log.h"
#include "platform/engine/headless.h"
#include "platform/services/attribution.h"
#include "platform/services/json_lines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

// The process id keeps test processes running at the same time apart. The folder is removed but
// not created, so the code that writes there has to create it.
std::filesystem::path fresh_folder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// A missing file gives an empty vector, while a line that is not valid JSON throws and fails the
// test.
std::vector<nlohmann::json> read_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> out;
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace

TEST(Attribution, ImpressionsBecomeRecordsWithRevenuePerThousand) {
  HeadlessRuntime rt;
  Attribution& a = Attribution::of(rt.engine());
  a.mediation_platform = "Mediator";
  a.fallback_country = "DE";
  AdImpressionReporter* reporter = a.reporter();
  ASSERT_NE(reporter, nullptr);
  reporter->custom_properties = {{"build", "test"}};

  AdReport mediated;
  mediated.unit_id = "inter-unit";
  mediated.network_name = "Acme Ads";
  mediated.country_code = "FR";
  // Revenue for a single impression: 0.002 times 1000 gives the expected 2.0 per thousand. This
  // form passes no currency and the record says USD.
  mediated.revenue = 0.002;
  reporter->report(mediated, 3);
  // This form takes the amount as a whole number, and 1500 comes out as 1.5 per thousand. It
  // passes no country, so the fallback DE is recorded.
  reporter->report("big-banner", 10, 1500, "EUR", "NetAds");
  // The same report with an empty country now takes the fallback too, where the first one kept its
  // own FR.
  mediated.country_code.clear();
  reporter->report(mediated, 1);

  struct Expected {
    std::string network, unit;
    int type;
    double per_thousand;
    std::string currency, country;
  };
  const Expected expected[] = {{"Acme Ads", "inter-unit", 3, 2.0, "USD", "FR"},
                               {"NetAds", "big-banner", 10, 1.5, "EUR", "DE"},
                               {"Acme Ads", "inter-unit", 1, 2.0, "USD", "DE"}};
  ASSERT_EQ(a.records().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const AdImpressionRecord& r = a.records()[i];
    EXPECT_EQ(r.network, expected[i].network);
    EXPECT_EQ(r.unit_id, expected[i].unit);
    EXPECT_EQ(r.ad_type, expected[i].type);
    EXPECT_DOUBLE_EQ(r.revenue_per_thousand, expected[i].per_thousand);
    EXPECT_EQ(r.currency, expected[i].currency);
    EXPECT_EQ(r.country_code, expected[i].country);
    EXPECT_EQ(r.mediation_platform, "Mediator");
    EXPECT_TRUE(r.rendered);
    EXPECT_EQ(r.custom.at("build"), "test");
  }
}

// A long session keeps the most recent records in memory.
TEST(Attribution, MemoryKeepsTheMostRecentRecords) {
  HeadlessRuntime rt;
  Attribution& a = Attribution::of(rt.engine());
  // Three more than the limit, so unit-0, unit-1 and unit-2 drop out and unit-3 becomes the oldest
  // one kept.
  const std::size_t total = Attribution::kKeptRecords + 3;
  for (std::size_t i = 0; i < total; ++i) {
    AdImpressionRecord r;
    r.unit_id = "unit-" + std::to_string(i);
    a.record(r);
  }
  ASSERT_EQ(a.records().size(), Attribution::kKeptRecords);
  EXPECT_EQ(a.records().front().unit_id, "unit-3");
  EXPECT_EQ(a.records().back().unit_id, "unit-" + std::to_string(total - 1));
}

TEST(Attribution, RecordsAreAppendedAsJsonLinesAcrossRuns) {
  const auto dir = fresh_folder("attribution-test");
  const auto file = dir / "data" / "attribution.jsonl";
  // Each pass builds and destroys its own runtime, so finding two lines afterwards proves that the
  // second run appended and did not overwrite the first.
  for (int run = 0; run < 2; ++run) {
    HeadlessRuntime rt(0.5);
    Attribution& a = Attribution::of(rt.engine());
    a.set_file(file);
    // One half-second frame puts the recorded time at 0.5.
    rt.step();
    a.reporter()->report("banner", 5, 400, "USD", "NetAds");
  }
  const auto lines = read_lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["unit_id"], "banner");
  EXPECT_EQ(lines[1]["ad_type"], 5);
  EXPECT_DOUBLE_EQ(lines[1]["revenue_per_thousand"].get<double>(), 0.4);
  EXPECT_EQ(lines[1]["currency"], "USD");
  EXPECT_EQ(lines[1]["rendered"], true);
  EXPECT_DOUBLE_EQ(lines[1]["time"].get<double>(), 0.5);
  std::filesystem::remove_all(dir);
}

TEST(Attribution, SettingsSwitchTheReporterAndNameThePlatformAndBadOnesChangeNothing) {
  HeadlessRuntime rt;
  Attribution& a = Attribution::of(rt.engine());
  std::string error;
  ASSERT_TRUE(a.configure(nlohmann::json::parse(R"({"mediation_platform": "Mediator", "country": "GB",
                                                     "custom": {"store": "play"}})"), &error)) << error;
  EXPECT_EQ(a.mediation_platform, "Mediator");
  EXPECT_EQ(a.fallback_country, "GB");
  EXPECT_EQ(a.reporter()->custom_properties.at("store"), "play");
  // Leaves the other keys out; the country set before is still GB in the checks below.
  ASSERT_TRUE(a.configure(nlohmann::json::parse(R"({"reporter": false})")));
  EXPECT_EQ(a.reporter(), nullptr);

  // A wrong type next to a valid key, a custom value that is not a string, and an unknown key. The
  // first one matters most: its valid "reporter": true must not take effect, so the reporter stays
  // null and settings are applied as a whole or not at all.
  for (const char* bad : {R"({"reporter": true, "country": 44})", R"({"custom": {"store": 1}})", R"({"reportr": true})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(a.configure(nlohmann::json::parse(bad), &error));
    EXPECT_FALSE(Attribution::validate(nlohmann::json::parse(bad)));
    EXPECT_EQ(a.reporter(), nullptr);
    EXPECT_EQ(a.fallback_country, "GB");
  }
}

TEST(JsonLinesFile, AFailedWriteIsLoggedOnceAndNamingTheFileAgainTriesAgain) {
  const auto dir = fresh_folder("json-lines-test");
  std::filesystem::create_directories(dir);
  // A regular file at this path means no folder can be created under it, so appending below it has
  // to fail.
  std::ofstream(dir / "blocker") << "a file where a folder should be";
  // Starts the count afresh, so that errors captured earlier in the process are not counted.
  log::clear_captured();
  JsonLinesFile file("attribution");
  file.set_path(dir / "blocker" / "records.jsonl");
  EXPECT_FALSE(file.append({{"n", 1}}));
  EXPECT_FALSE(file.append({{"n", 2}}));
  EXPECT_EQ(log::count_containing("attribution: cannot append to", log::Level::error), 1u);
  file.set_path(dir / "ok" / "records.jsonl");
  EXPECT_TRUE(file.append({{"n", 3}}));
  EXPECT_EQ(read_lines(dir / "ok" / "records.jsonl").size(), 1u);
  // With no path set, append reports failure.
  JsonLinesFile none("nobody");
  EXPECT_FALSE(none.append({{"n", 4}}));
  std::filesystem::remove_all(dir);
}

// However long the game runs, the file and its one older part stay within twice the budget, the
// newest records are all in the file and each record is whole.
TEST(JsonLinesFile, StaysWithinItsBudgetKeepingTheNewestRecords) {
  const auto dir = fresh_folder("json-lines-budget-test");
  std::filesystem::create_directories(dir);
  const auto path = dir / "analytics.jsonl";
  std::ofstream(path) << R"({"n": -1})" << '\n';  // from an earlier run
  JsonLinesFile file("analytics");
  file.set_budget(4096);
  file.set_path(path);
  std::uintmax_t largest = 0;
  for (int n = 0; n < 2000; ++n) {
    ASSERT_TRUE(file.append({{"n", n}, {"event", "Level_no" + std::to_string(n % 20)}}));
    std::error_code none;  // no older part yet
    const auto older_size = std::filesystem::file_size(path.string() + ".1", none);
    largest = std::max(largest, std::filesystem::file_size(path) + (none ? 0 : older_size));
  }
  EXPECT_LE(largest, 2u * 4096);
  EXPECT_LE(std::filesystem::file_size(path), 4096u);
  const auto older = read_lines(path.string() + ".1");
  const auto newest = read_lines(path);
  ASSERT_FALSE(newest.empty());
  ASSERT_FALSE(older.empty());
  // one run of records without a gap, ending with the last one
  int expect = older.front()["n"];
  for (const auto* lines : {&older, &newest})
    for (const auto& record : *lines) EXPECT_EQ(record["n"], expect++);
  EXPECT_EQ(expect, 2000);
  std::filesystem::remove_all(dir);
}

TEST(Attribution, EachEngineHasItsOwn) {
  HeadlessRuntime first, second;
  Attribution::of(first.engine()).reporter()->report("u", 5, 100, "USD", "NetAds");
  Attribution::of(second.engine()).set_reporter_enabled(false);
  EXPECT_EQ(Attribution::of(first.engine()).records().size(), 1u);
  EXPECT_TRUE(Attribution::of(second.engine()).records().empty());
  EXPECT_NE(Attribution::of(first.engine()).reporter(), nullptr);
}
