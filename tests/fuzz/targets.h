#pragma once
// The checks of the fuzz targets, one per file of this folder; each throws on a finding.
#include <string_view>

namespace fuzz {

void level_file(std::string_view input);
void ball_file(std::string_view input);
void ball_shop_file(std::string_view input);
void wheel_file(std::string_view input);
void settings_file(std::string_view input);
void ad_ids_file(std::string_view input);
void scenario_script(std::string_view input);
void binding(std::string_view input);
void date_text(std::string_view input);
void saved_state(std::string_view input);
void saved_state_file(std::string_view input);
void services_file(std::string_view input);
void recording(std::string_view input);

}  // namespace fuzz
