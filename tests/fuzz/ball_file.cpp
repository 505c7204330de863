// The ball templates' file: refused with an AssetError that names the file, or balls whose
// templates build (the body, the collider and the aim lines, and the shop's model).
#include "fuzz_check.h"
#include "platform/engine/headless.h"
#include "scenes/levels.h"
#include "targets.h"

namespace fuzz {

void ball_file(std::string_view input) {
  quiet();
  const char* const file = "fuzz/balls.json";
  std::vector<scenes::BallFile> balls;
  try {
    balls = scenes::parse_balls(scenes::parse_json_text(input, file), file);
  } catch (const scenes::AssetError& e) {
    require_names_file(e, file);
    return;
  }
  require(!balls.empty(), "a ball file read with no balls");
  platform::HeadlessRuntime rt;
  for (const auto& ball : balls) {
    rt.engine().instantiate(scenes::ball_template(ball));
    rt.engine().instantiate(scenes::ball_model_template(ball));
  }
  rt.step();
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::ball_file)
