/*
 * Turns ad revenue reports of two shapes into one kind of record. Both report overloads convert
 * the value of one impression to revenue per thousand, add the service's platform and the
 * reporter's custom properties, and pass the result to record, which stamps, logs and stores it.
 * Settings are parsed in full before the first one is applied, so a field that fails to parse
 * leaves the earlier values in place.
 */
#include "platform/services/attribution.h"

#include "platform/device/log.h"
#include "platform/services/settings_fields.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace platform {

namespace {

// An empty optional means the field was not given, and configure then leaves that setting as it
// was.
struct ParsedSettings {
  std::optional<bool> reporter;
  std::optional<std::string> mediation_platform, country;
  std::optional<std::map<std::string, std::string>> custom;
};

ParsedSettings parse_settings(const nlohmann::json& settings) {
  namespace st = platform::settings;
  ParsedSettings out;
  st::fields(settings, [&](const std::string& name, const nlohmann::json& v) {
    if (name == "reporter") out.reporter = st::boolean(v);
    else if (name == "mediation_platform") out.mediation_platform = st::text(v);
    else if (name == "country") out.country = st::text(v);
    else if (name == "custom") {
      // Collected as a whole map, so a given "custom" object replaces the earlier properties
      // instead of merging with them.
      std::map<std::string, std::string> custom;
      st::fields(v, [&](const std::string& key, const nlohmann::json& t) { custom[key] = st::text(t); });
      out.custom = std::move(custom);
    } else st::unknown_field();
  });
  return out;
}

}  // namespace

void AdImpressionReporter::report(const AdReport& mediated, int ad_type) {
  AdImpressionRecord r;
  r.network = mediated.network_name;
  r.mediation_platform = service_.mediation_platform;
  r.unit_id = mediated.unit_id;
  r.ad_type = ad_type;
  // Revenue of 0.002 for one impression becomes 2 per thousand.
  r.revenue_per_thousand = mediated.revenue * 1000;
  r.currency = "USD";
  r.country_code = mediated.country_code.empty() ? service_.fallback_country : mediated.country_code;
  r.custom = custom_properties;
  service_.record(std::move(r));
}

void AdImpressionReporter::report(const std::string& unit_id, int ad_type, double value_micros,
                                  const std::string& currency_code, const std::string& network_name) {
  AdImpressionRecord r;
  r.network = network_name;
  r.mediation_platform = service_.mediation_platform;
  r.unit_id = unit_id;
  r.ad_type = ad_type;
  // Dividing by 1,000,000 gives currency units and multiplying by 1000 gives the rate per
  // thousand, hence one division by 1000: 2500 micros become 2.5.
  r.revenue_per_thousand = value_micros / 1000;
  r.currency = currency_code;
  // This overload receives no country, so the fallback is used every time.
  r.country_code = service_.fallback_country;
  r.custom = custom_properties;
  service_.record(std::move(r));
}

Attribution& Attribution::of(Engine& engine) {
  if (auto* s = engine.system<Attribution>()) return *s;
  return engine.add_system<Attribution>(engine);
}

Attribution::Attribution(Engine& engine) : engine_(engine) {}

bool Attribution::validate(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    // The result is dropped; parsing alone shows whether configure would accept the settings.
    parse_settings(settings);
  });
}

bool Attribution::configure(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    ParsedSettings s = parse_settings(settings);
    if (s.reporter) reporter_enabled_ = *s.reporter;
    if (s.mediation_platform) mediation_platform = *s.mediation_platform;
    if (s.country) fallback_country = *s.country;
    if (s.custom) reporter_.custom_properties = std::move(*s.custom);
  });
}

void Attribution::set_file(const std::filesystem::path& file) { file_.set_path(file); }

void Attribution::record(AdImpressionRecord record) {
  // Set here for both overloads, replacing whatever time the record came with.
  record.time = engine_.time().unscaled_time();
  log::info("attribution: {} impression of {} (type {}), {} {} per thousand", record.network,
            AdMediation::masked(record.unit_id), record.ad_type, record.revenue_per_thousand, record.currency);
  if (!file_.path().empty())
    file_.append({{"network", record.network},
                  {"mediation_platform", record.mediation_platform},
                  {"unit_id", record.unit_id},
                  {"ad_type", record.ad_type},
                  {"revenue_per_thousand", record.revenue_per_thousand},
                  {"currency", record.currency},
                  {"country_code", record.country_code},
                  {"rendered", record.rendered},
                  {"custom", record.custom},
                  {"time", record.time}});
  // The move comes last because the log and the file line above still read the record.
  records_.push_back(std::move(record));
  if (records_.size() > kKeptRecords) records_.pop_front();
}

}  // namespace platform
