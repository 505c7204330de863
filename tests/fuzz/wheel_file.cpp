// The spin wheel's file: refused with an AssetError that names the file, or the twelve slices of
// the prize table with a chance to win something.
#include "fuzz_check.h"
#include "scenes/asset_reader.h"
#include "scenes/spin/spin_wheel_panel.h"
#include "targets.h"

namespace fuzz {

void wheel_file(std::string_view input) {
  quiet();
  const char* const file = "fuzz/wheel.json";
  std::vector<game::SpinItem> slices;
  try {
    slices = game::parse_wheel(scenes::parse_json_text(input, file), file);
  } catch (const scenes::AssetError& e) {
    require_names_file(e, file);
    return;
  }
  require(slices.size() == game::kWheelSlices, "a wheel of another number of slices");
  long long total = 0;
  for (const auto& s : slices) {
    require(s.chance >= 0, "a negative chance");
    total += s.chance;
  }
  require(total > 0, "a wheel on which nothing can be won");
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::wheel_file)
