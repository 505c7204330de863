// A level file's text: refused with an AssetError that names the file, or a level whose course
// and scenery build, and whose text keeps everything but the shots when the solver's writer puts
// the recorded solution back into it.
#include "fuzz_check.h"
#include "platform/engine/headless.h"
#include "scenes/levels.h"
#include "targets.h"

#include <fmt/format.h>

namespace fuzz {

namespace {

const char* const kFile = "fuzz/level.json";

// The writer rounds each shot to what a level file keeps; compare in that form.
bool same_shots(const std::vector<scenes::Shot>& a, const std::vector<scenes::Shot>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const scenes::Shot x = scenes::recorded(a[i]), y = scenes::recorded(b[i]);
    if (x.heading != y.heading || x.power != y.power) return false;
  }
  return true;
}

}  // namespace

void level_file(std::string_view input) {
  quiet();
  scenes::LevelFile level;
  try {
    level = scenes::parse_level(scenes::parse_json_text(input, kFile), kFile);
  } catch (const scenes::AssetError& e) {
    require_names_file(e, kFile);
    return;
  }

  // What the loader takes, the gameplay scene builds.
  {
    platform::HeadlessRuntime rt;
    rt.engine().instantiate(scenes::course_template(level));
    rt.engine().instantiate(scenes::scenery_template(level));
    rt.step();
  }

  nlohmann::json before = nlohmann::json::parse(input), after;
  if (!before.contains("solution")) {
    // Nothing to replace: the writer must say so rather than rewrite some other array.
    try {
      const std::string rewritten = scenes::with_solution(std::string(input), {}, kFile);
      throw Finding("a level without a solution was rewritten:\n" + rewritten);
    } catch (const scenes::AssetError&) {
      return;
    }
  }
  const std::string rewritten = scenes::with_solution(std::string(input), level.solution, kFile);
  scenes::LevelFile again;
  try {
    after = scenes::parse_json_text(rewritten, kFile);
    again = scenes::parse_level(after, kFile);
  } catch (const scenes::AssetError& e) {
    throw Finding(fmt::format("the level no longer reads once its solution is written back: {}\n{}", e.what(),
                              rewritten));
  }
  require(same_shots(level.solution, again.solution), "the solution written back reads as other shots");
  before.erase("solution");
  after.erase("solution");
  require(before == after, "writing the solution back changed more than the solution:\n" + rewritten);
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::level_file)
