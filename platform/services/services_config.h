#pragma once
// One settings file for every simulated outside service (assets/services.json is the default;
// `minigolf --services FILE.json` replaces it). Sections, each optional: "ad_mediation",
// "ad_network", "secondary_ad_network", "remote_settings", "attribution", "crash_reporting".
// Outside input: every field is checked, and a bad file is refused as a whole with a message that
// names the file, the section and the field.
#include "platform/engine/engine.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace platform {

// False with the reason in *error; no service is changed then.
bool configure_services(Engine& engine, const nlohmann::json& settings, std::string* error);
bool configure_services_from_file(Engine& engine, const std::filesystem::path& file, std::string* error);
// Fills or fails every later load of all three ad services (a scenario's "ads fill|nofill").
void set_all_ad_fill(Engine& engine, bool fill);

}  // namespace platform
