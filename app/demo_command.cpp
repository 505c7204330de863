// `minigolf demo` (also what `minigolf` runs without a subcommand): launches headless, walks the
// road and the menus to each level and plays all twenty with their recorded solutions, through the
// player's own taps and shots.
#include "app/commands.h"
#include "platform/device/log.h"
#include "scenes/levels.h"
#include "harness/demo.h"

#include <fmt/format.h>

#include <chrono>
#include <memory>

namespace app {

int run_demo(const Options& options, const std::string& record_dir) {
  namespace sc = harness;
  platform::log::set_console_enabled(false);
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<scenes::LevelFile> levels;
  try {
    levels = scenes::read_level_files();
  } catch (const std::exception& e) {
    fmt::print("demo: cannot read the levels: {}\n", e.what());
    return 2;
  }
  sc::SessionOptions session_options;
  // The demo starts from a fresh installation unless told to use a saved state.
  session_options.data_dir = options.data_dir;
  session_options.services_file = options.services_file;
  int code = 1;
  const auto print = [](const std::string& line) { fmt::print("{}\n", line); };
  try {
    if (!record_dir.empty()) {
      const sc::DemoResult result = sc::play_demo_recorded(session_options, levels, record_dir, print);
      code = result.all_completed() && result.levels.size() == levels.size() ? 0 : 1;
    } else {
      sc::Session session(session_options);
      const sc::DemoResult result = sc::play_demo(session, levels, print);
      code = result.all_completed() && result.levels.size() == levels.size() ? 0 : 1;
    }
  } catch (const std::exception& e) {
    fmt::print("demo: {}\n", e.what());
    return 2;
  }
  fmt::print("demo: {:.2f} s wall time\n",
             std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  return code;
}

void add_demo_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("demo", "Play all twenty levels headless with their recorded solutions");
  auto record = std::make_shared<std::string>();
  cmd->add_option("--record", *record,
                  "Record each level in this folder (level-01.jsonl...), each from its own launch, for `minigolf replay`");
  cmd->callback([&options, record] { options.exit_code = run_demo(options, *record); });
}

}  // namespace app
