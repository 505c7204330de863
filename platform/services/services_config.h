#pragma once
// One settings file for every simulated outside service (assets/services.json is the default;
// `minigolf --services FILE.json` replaces it). Sections, each optional: "ad_mediation",
// "ad_network", "secondary_ad_network", "remote_settings", "attribution", "crash_reporting".
// Outside input: every field is checked, and a bad file is refused as a whole with a message that
// names the file, the section and the field.
#include "platform/engine/engine.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// False with the reason in *error; no service is changed then.
bool configure_services(Engine& engine, const nlohmann::json& settings, std::string* error);
// The shipped file is about 1 KB.
inline constexpr std::size_t kServicesFileBound = 256 * 1024;

bool configure_services_from_file(Engine& engine, const std::filesystem::path& file, std::string* error);
// The same, and the settings taken kept in *taken (a recording hands them to its replay).
bool configure_services_from_file(Engine& engine, const std::filesystem::path& file, nlohmann::json* taken,
                                  std::string* error);
// Fills or fails every later load of all three ad services (a scenario's "ads fill|nofill").
void set_all_ad_fill(Engine& engine, bool fill);

}  // namespace platform
