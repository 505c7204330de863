#include "platform/engine/headless.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/attribution.h"
#include "platform/services/crash_reporting.h"
#include "platform/services/remote_settings.h"
#include "platform/services/secondary_ad_network.h"
#include "platform/services/services_config.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

// Built from the path of this source, which lies three folders below the one that holds assets.
const std::filesystem::path kShipped = std::filesystem::path(__FILE__).parent_path() / "../../../assets/services.json";

std::filesystem::path write_file(const std::string& name, const std::string& text) {
  // The process id keeps test processes that run at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("services-config-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the path is returned.
  std::ofstream(dir / name) << text;
  return dir / name;
}

}  // namespace

TEST(ServicesConfig, TheShippedFileIsTakenAndLooksLikeANormalDay) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  std::string error;
  ASSERT_TRUE(configure_services_from_file(e, kShipped, &error)) << error;
  const AdUnitBehaviour& mediated = AdMediation::of(e).behaviour("any unit");
  // The bounds leave the shipped numbers free to change within reason: with a rate between 0.5 and
  // 1.0 loads mostly fill but can still fail.
  EXPECT_GT(mediated.fill_rate, 0.5);
  EXPECT_LT(mediated.fill_rate, 1.0);
  EXPECT_LE(mediated.load_latency, 2.0);
  EXPECT_GT(mediated.view_seconds, 0);
  EXPECT_GT(AdNetwork::of(e).behaviour("any unit").refresh_seconds, 0);
  EXPECT_TRUE(SecondaryAdNetwork::of(e).is_supported());
  EXPECT_NE(Attribution::of(e).reporter(), nullptr);
  // The remote value is on the service: the game reads it after its own fetch.
  RemoteSettings& remote = RemoteSettings::of(e);
  // Configuring puts the value on the service side only; it becomes readable after a fetch and an
  // activation, here both done in one call.
  EXPECT_FALSE(remote.has("cool_time_golf_zel"));
  remote.fetch_and_activate();
  EXPECT_EQ(remote.get_number("cool_time_golf_zel"), 10.0);
}

TEST(ServicesConfig, OneFileSetsEveryService) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  std::string error;
  ASSERT_TRUE(configure_services(e, nlohmann::json::parse(R"({
    "ad_mediation": {"units": {"inter": {"revenue": 0.01}}, "deliver_off_main_thread": true},
    "ad_network": {"default": {"paid_micros": 1500}},
    "secondary_ad_network": {"init_fails": true},
    "remote_settings": {"values": {"gameplay_spin": "true"}, "latency": 2, "throttle_limit": 1,
                        "throttle_window": 30, "failing": "error", "dependency_status": 2},
    "attribution": {"reporter": false},
    "crash_reporting": {"enabled": true}
  })"), &error)) << error;
  EXPECT_DOUBLE_EQ(AdMediation::of(e).behaviour("inter").revenue, 0.01);
  EXPECT_TRUE(AdMediation::of(e).deliver_off_main_thread);
  // No unit "x" is listed, so it answers with the default section.
  EXPECT_EQ(AdNetwork::of(e).behaviour("x").paid_micros, 1500);
  EXPECT_TRUE(SecondaryAdNetwork::of(e).init_fails);
  const RemoteSettings& remote = RemoteSettings::of(e);
  EXPECT_DOUBLE_EQ(remote.latency, 2);
  EXPECT_EQ(remote.throttle_limit, 1);
  EXPECT_DOUBLE_EQ(remote.throttle_window, 30);
  EXPECT_EQ(remote.failing, FetchFailure::error);
  EXPECT_EQ(remote.dependency_status, 2);
  EXPECT_EQ(Attribution::of(e).reporter(), nullptr);
  EXPECT_TRUE(CrashReporting::of(e).enabled);
  CrashReporting::of(e).set_enabled(false);
}

TEST(ServicesConfig, ABadFileIsRefusedWholeNamingTheFileSectionAndField) {
  struct Case {
    const char* text;
    // Pieces that must all occur in the error, in any order, so the sentence around them may
    // change.
    std::vector<const char*> named;
  };
  // Nearly all cases open with a valid revenue of 0.5, which serves as a marker: if sections were
  // applied one by one, unit "u" would read 0.5 afterwards. The faults range from a wrong type
  // deep in a section to an unknown section, a top level that is no object, cut-off text and
  // 1e400, a number too large for a double.
  const Case cases[] = {
      {R"({"ad_mediation": {"default": {"revenue": 0.5}}, "ad_network": {"default": {"fill_rate": "most"}}})",
       {"\"ad_network\"", "\"default\"", "\"fill_rate\"", "\"most\""}},
      {R"({"ad_mediation": {"default": {"revenue": 0.5}}, "remote_settings": {"failing": "sometimes"}})",
       {"\"remote_settings\"", "\"failing\"", "\"sometimes\""}},
      {R"({"ad_mediation": {"default": {"revenue": 0.5}}, "remote_settings": {"values": {"cool_time_golf_zel": 10}}})",
       {"\"remote_settings\"", "\"values\"", "\"cool_time_golf_zel\"", "a text"}},
      {R"({"ad_mediation": {"default": {"revenue": 0.5}}, "secondary_ad_network": {"placements": {"p": {"ends": 1}}}})",
       {"\"secondary_ad_network\"", "\"placements\"", "\"p\"", "\"ends\""}},
      {R"({"ad_mediation": {"default": {"revenue": 0.5}}, "crash_reporting": {"enabled": 1}})",
       {"\"crash_reporting\"", "\"enabled\""}},
      {R"({"ad_mediation": {"default": {"revenue": 0.5}}, "ads": {}})", {"\"ads\"", "unknown section"}},
      {R"({"ad_mediation": {"default": {"revenue": 0.5}, "units": {"u": {"fil": true}}}})",
       {"\"ad_mediation\"", "\"units\"", "\"u\"", "\"fil\"", "unknown field"}},
      {R"([1, 2])", {"an object"}},
      {R"({"ad_mediation": {"default": {"revenue": 0.5}}, )", {"not JSON"}},
      {R"({"ad_mediation": {"default": {"revenue": 0.5}, "seed": 1e400}})", {"not JSON", "number overflow"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessRuntime rt;
    // Each case overwrites the same file, so the path at the head of the error is the same each
    // time.
    const auto file = write_file("bad.json", c.text);
    std::string error;
    EXPECT_FALSE(configure_services_from_file(rt.engine(), file, &error));
    // With a start position of 0, rfind can match only at the very beginning, so a result of 0
    // means the error starts with the path.
    EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    for (const char* part : c.named) EXPECT_NE(error.find(part), std::string::npos) << error;
    // The good section before the bad one was not applied either.
    EXPECT_DOUBLE_EQ(AdMediation::of(rt.engine()).behaviour("u").revenue, AdUnitBehaviour{}.revenue);
    // Matters for the case with the misspelt "fil": the unit must not be left with a fill setting.
    EXPECT_FALSE(AdMediation::of(rt.engine()).behaviour("u").fill.has_value());
  }
  HeadlessRuntime rt;
  std::string error;
  EXPECT_FALSE(configure_services_from_file(rt.engine(), "/nonexistent/services.json", &error));
  EXPECT_NE(error.find("/nonexistent/services.json"), std::string::npos);
  // The file is written only to learn the folder's path; removing that folder takes bad.json with
  // it.
  std::filesystem::remove_all(write_file("x", "").parent_path());
}

TEST(ServicesConfig, AllAdFillIsFixedForDefaultsAndEveryUnitOfTheThreeServices) {
  for (const bool fill : {false, true}) {
    SCOPED_TRACE(fill ? "fill" : "nofill");
    HeadlessRuntime rt;
    Engine& e = rt.engine();
    // Mixes fixed fills and rates, in defaults and in units, so that each run has something to
    // overrule. With fill on, "rw" and "open" must load in spite of false and 0.0; with fill off,
    // "inter" must not load in spite of true.
    ASSERT_TRUE(configure_services(e, nlohmann::json::parse(R"({
      "ad_mediation": {"default": {"fill_rate": 0.5}, "units": {"inter": {"fill": true}, "rw": {"fill": false}}},
      "ad_network": {"default": {"fill": true}, "units": {"open": {"fill_rate": 0.0}}},
      "secondary_ad_network": {"placements": {"Rewarded_Android": {"fill": false}}}
    })"), nullptr));
    // Comes after the settings, since it has to replace the fill of units they have already named.
    set_all_ad_fill(e, fill);
    AdMediation& mediation = AdMediation::of(e);
    AdNetwork& network = AdNetwork::of(e);
    SecondaryAdNetwork& secondary = SecondaryAdNetwork::of(e);
    mediation.initialise();
    network.initialise({});
    // Overrides nothing: the listener's callbacks have default bodies, and the result is read from
    // is_loaded instead.
    struct Quiet : SecondaryAdsListener {} quiet;
    secondary.initialise("1234567", false, &quiet);
    // Lets the secondary network finish initialising, so that its loads below start straight away.
    rt.step();
    for (const char* unit : {"inter", "rw", "any"}) mediation.load_interstitial(unit);
    // This network hands the ad to a callback, so fills are counted there: a null ad means no
    // fill. The ad is released when the callback returns.
    int network_filled = 0;
    for (const char* unit : {"open", "any"})
      network.load_app_open(unit, [&](std::unique_ptr<FullScreenAd> ad, const AdNetworkError*) { network_filled += ad ? 1 : 0; });
    for (const char* placement : {"Rewarded_Android", "any"}) secondary.load(placement, &quiet);
    rt.step(2);
    for (const char* unit : {"inter", "rw", "any"}) EXPECT_EQ(mediation.is_interstitial_ready(unit), fill) << unit;
    // Two units are asked for, one listed and one served by the default, so both or neither must
    // fill.
    EXPECT_EQ(network_filled, fill ? 2 : 0);
    for (const char* placement : {"Rewarded_Android", "any"}) EXPECT_EQ(secondary.is_loaded(placement), fill) << placement;
  }
}

TEST(ServicesConfig, TwoEnginesShareNothing) {
  // Both engines exist at the same time, so a setting kept for the whole process would show up in
  // the second one.
  HeadlessRuntime first, second;
  ASSERT_TRUE(configure_services(first.engine(), nlohmann::json::parse(R"({"ad_network": {"default": {"paid_micros": 9}}})"),
                                 nullptr));
  set_all_ad_fill(first.engine(), false);
  EXPECT_EQ(AdNetwork::of(first.engine()).behaviour("u").paid_micros, 9);
  EXPECT_EQ(AdNetwork::of(second.engine()).behaviour("u").paid_micros, AdNetworkBehaviour{}.paid_micros);
  EXPECT_FALSE(AdMediation::of(second.engine()).behaviour("u").fill.has_value());
}

// Every duration and count takes its whole range and nothing past it (1e9 s on screen hung a run).
TEST(ServicesConfig, EveryDurationAndCountIsRefusedPastItsRange) {
  struct Case {
    const char* section;
    const char* field;  // in the section's default where the section has one
    const char* highest;
    const char* past;
    const char* expected;
  };
  const Case cases[] = {
      {"ad_mediation", "load_latency", "60", "60.5", "a number from 0 to 60"},
      {"ad_mediation", "view_seconds", "60", "1e9", "a number from 0 to 60"},
      {"ad_mediation", "reward_amount", "1000000", "1000001", "a whole number from 0 to 1000000"},
      {"ad_network", "load_latency", "60", "61", "a number from 0 to 60"},
      {"ad_network", "view_seconds", "60", "1e6", "a number from 0 to 60"},
      {"ad_network", "refresh_seconds", "3600", "3601", "a number from 0 to 3600"},
      {"ad_network", "paid_micros", "1000000000", "18446744073709551615", "a whole number from 0 to 1000000000"},
      {"secondary_ad_network", "load_latency", "60", "61", "a number from 0 to 60"},
      {"secondary_ad_network", "view_seconds", "60", "1e9", "a number from 0 to 60"},
      {"remote_settings", "latency", "60", "1e9", "a number from 0 to 60"},
      {"remote_settings", "throttle_window", "3600", "1e300", "a number from 0 to 3600"},
      {"remote_settings", "throttle_limit", "1000", "1001", "a whole number from 0 to 1000"},
  };
  auto settings = [](const Case& c, const std::string& value) {
    const std::string field = fmt::format(R"({{"{}": {}}})", c.field, value);
    return nlohmann::json::parse(fmt::format(R"({{"{}": {}}})", c.section,
                                             std::string(c.section) == "remote_settings"
                                                 ? field
                                                 : fmt::format(R"({{"default": {}}})", field)));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "." + c.field);
    HeadlessRuntime rt;
    std::string error;
    EXPECT_TRUE(configure_services(rt.engine(), settings(c, c.highest), &error)) << error;
    EXPECT_TRUE(configure_services(rt.engine(), settings(c, "0"), &error)) << error;
    for (const std::string& bad : {std::string(c.past), std::string("-1")}) {
      EXPECT_FALSE(configure_services(rt.engine(), settings(c, bad), &error)) << bad;
      EXPECT_NE(error.find(fmt::format("\"{}\": expected {}, found", c.field, c.expected)), std::string::npos)
          << error;
    }
  }
  HeadlessRuntime rt;
  std::string error;
  EXPECT_FALSE(configure_services(
      rt.engine(), nlohmann::json::parse(R"({"ad_network": {"default": {"reward": {"amount": 1e7}}}})"), &error));
  EXPECT_NE(error.find("\"amount\": expected a number from 0 to 1000000"), std::string::npos) << error;
}
