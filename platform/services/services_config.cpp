#include "platform/services/services_config.h"

#include "platform/device/data_file.h"
#include "platform/device/log.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/attribution.h"
#include "platform/services/crash_reporting.h"
#include "platform/services/remote_settings.h"
#include "platform/services/secondary_ad_network.h"
#include "platform/services/settings_fields.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>


namespace platform {

namespace {

// Ties a section name to its service. validate works without an engine, so it can run before any
// service is touched; configure takes the engine to reach that engine's instance.
struct Section {
  const char* name;
  bool (*validate)(const nlohmann::json&, std::string*);
  bool (*configure)(Engine&, const nlohmann::json&, std::string*);
};

// The single list of sections: lookup, the "known" part of the error message and the order of
// configuration all come from it. The lambdas are there because configure is a member function,
// while validate is static and its address fits directly.
const Section kSections[] = {
    {"ad_mediation", &AdMediation::validate,
     [](Engine& e, const nlohmann::json& j, std::string* error) { return AdMediation::of(e).configure(j, error); }},
    {"ad_network", &AdNetwork::validate,
     [](Engine& e, const nlohmann::json& j, std::string* error) { return AdNetwork::of(e).configure(j, error); }},
    {"secondary_ad_network", &SecondaryAdNetwork::validate,
     [](Engine& e, const nlohmann::json& j, std::string* error) {
       return SecondaryAdNetwork::of(e).configure(j, error);
     }},
    {"remote_settings", &RemoteSettings::validate,
     [](Engine& e, const nlohmann::json& j, std::string* error) { return RemoteSettings::of(e).configure(j, error); }},
    {"attribution", &Attribution::validate,
     [](Engine& e, const nlohmann::json& j, std::string* error) { return Attribution::of(e).configure(j, error); }},
    {"crash_reporting", &CrashReporting::validate,
     [](Engine& e, const nlohmann::json& j, std::string* error) { return CrashReporting::of(e).configure(j, error); }},
};

// Returns false so that a refusal is one return statement; with a null error the message is
// dropped.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

bool configure_services(Engine& engine, const nlohmann::json& settings, std::string* error) {
  if (!settings.is_object()) return fail(error, "expected an object of sections, found " + settings::shown(settings));
  // Every section is checked before any service changes, so a bad file leaves them all as they were.
  for (const auto& [name, section] : settings.items()) {
    const Section* known = nullptr;
    for (const Section& s : kSections)
      if (name == s.name) known = &s;
    if (!known) {
      std::string names;
      for (const Section& s : kSections) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", s.name);
      return fail(error, fmt::format("\"{}\": unknown section (known: {})", name, names));
    }
    std::string why;
    if (!known->validate(section, &why)) return fail(error, fmt::format("\"{}\": {}", name, why));
  }
  // Table order decides who is configured first, whatever order the settings use. A service whose
  // section is absent is not configured, so an empty object succeeds and changes nothing.
  for (const Section& s : kSections) {
    if (!settings.contains(s.name)) continue;
    std::string why;
    // Checked above: a refusal here would be a fault of the checks, and would leave a half-configured set.
    if (!s.configure(engine, settings.at(s.name), &why))
      return fail(error, fmt::format("\"{}\": {} (after the check passed)", s.name, why));
  }
  return true;
}

bool configure_services_from_file(Engine& engine, const std::filesystem::path& file, std::string* error) {
  return configure_services_from_file(engine, file, nullptr, error);
}

bool configure_services_from_file(Engine& engine, const std::filesystem::path& file, nlohmann::json* taken,
                                  std::string* error) {
  std::string why;
  const auto text = read_file_within(file, kServicesFileBound, &why);
  if (!text) return fail(error, why);
  auto settings = parse_json_within(*text, &why);
  if (!settings) return fail(error, fmt::format("{}: not JSON: {}", file.string(), why));
  if (!configure_services(engine, *settings, &why)) return fail(error, fmt::format("{}: {}", file.string(), why));
  if (taken) *taken = std::move(*settings);
  log::info("services: settings from {}", file.string());
  return true;
}

void set_all_ad_fill(Engine& engine, bool fill) {
  AdMediation::of(engine).fix_all_fill(fill);
  AdNetwork::of(engine).fix_all_fill(fill);
  SecondaryAdNetwork::of(engine).fix_all_fill(fill);
}

}  // namespace platform
