#pragma once
// The simulated attribution service: ad-impression records kept in memory and appended as JSON
// lines to a file in the data folder. The game reaches it through its reporting component
// (reporter()), which turns the ad services' revenue reports into records; the reporter can be
// switched off (absent), as a build without it would be. Each engine has its own.
#include "platform/engine/engine.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/json_lines.h"

#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct AdImpressionRecord {
  std::string network;             // who served it
  std::string mediation_platform;  // the mediation platform's name
  std::string unit_id;
  int ad_type = 0;
  double revenue_per_thousand = 0;
  std::string currency;
  std::string country_code;
  bool rendered = true;
  std::map<std::string, std::string> custom;
  double time = 0;  // the engine's real seconds
};

class Attribution;

class AdImpressionReporter {
 public:
  explicit AdImpressionReporter(Attribution& service) : service_(service) {}
  // A mediated impression: revenue (US dollars) times 1000 per thousand, "USD", the reported country.
  void report(const AdReport& mediated, int ad_type);
  // An ad network impression: value in micro-units, divided by 1000 per thousand.
  void report(const std::string& unit_id, int ad_type, double value_micros, const std::string& currency_code,
              const std::string& network_name);
  std::map<std::string, std::string> custom_properties;

 private:
  Attribution& service_;
};

class Attribution : public System {
 public:
  static Attribution& of(Engine& engine);
  explicit Attribution(Engine& engine);

  // The reporting component; null while switched off.
  AdImpressionReporter* reporter() { return reporter_enabled_ ? &reporter_ : nullptr; }
  void set_reporter_enabled(bool on) { reporter_enabled_ = on; }
  // Names the records carry.
  std::string mediation_platform = "SimMediation";
  std::string fallback_country = "US";  // ad network impressions carry no country of their own
  // {"reporter": true, "mediation_platform": "...", "country": "..", "custom": {...}}.
  bool configure(const nlohmann::json& settings, std::string* error = nullptr);
  // Whether configure would take these settings; changes nothing.
  static bool validate(const nlohmann::json& settings, std::string* error = nullptr);

  // Appends every later record to this file (created with its folder); empty: memory only.
  void set_file(const std::filesystem::path& file);
  void record(AdImpressionRecord record);
  // The most recent kKeptRecords records, oldest first: a long session keeps no more.
  static constexpr std::size_t kKeptRecords = 4096;
  const std::deque<AdImpressionRecord>& records() const { return records_; }

 private:
  Engine& engine_;
  AdImpressionReporter reporter_{*this};
  bool reporter_enabled_ = true;
  std::deque<AdImpressionRecord> records_;
  JsonLinesFile file_{"attribution"};
};

}  // namespace platform
