#pragma once
// The settings of an ad service whose advertisers behave per unit (or placement):
// {"seed", "deliver_off_main_thread", "default": {...}, UNITS: {"id": {...}}} plus the service's
// own fields. Every unit starts from the default, wherever the default stands in the file.
#include "platform/services/settings_fields.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform::settings {

template <class Behaviour>
struct UnitSettings {
  std::optional<std::uint64_t> seed;
  std::optional<bool> off_main_thread;
  Behaviour fallback;
  std::map<std::string, Behaviour> units;
};

// parse_behaviour(json, start) reads one behaviour; extra(name, value) reads a field of the
// service's own and returns false for a name it does not know.
template <class Behaviour, class ParseBehaviour, class Extra>
UnitSettings<Behaviour> parse_unit_settings(const nlohmann::json& settings, const Behaviour& fallback,
                                            const char* units_field, ParseBehaviour parse_behaviour, Extra extra) {
  UnitSettings<Behaviour> out;
  out.fallback = fallback;
  object(settings);
  if (settings.contains("default")) {
    try {
      out.fallback = parse_behaviour(settings.at("default"), out.fallback);
    } catch (const Error& e) {
      throw Error(std::string("\"default\": ") + e.what());
    }
  }
  fields(settings, [&](const std::string& name, const nlohmann::json& v) {
    if (name == "seed") out.seed = seed(v);
    else if (name == "deliver_off_main_thread") out.off_main_thread = boolean(v);
    else if (name == "default") return;
    else if (name == units_field)
      fields(v, [&](const std::string& id, const nlohmann::json& j) { out.units[id] = parse_behaviour(j, out.fallback); });
    else if (!extra(name, v)) unknown_field();
  });
  return out;
}

}  // namespace platform::settings
