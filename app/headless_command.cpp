#include "app/arguments.h"
#include "app/commands.h"
#include "platform/device/log.h"
#include "platform/device/paths.h"
#include "platform/engine/headless.h"
#include "scenes/boot.h"
#include "scenes/levels.h"

#include <fmt/format.h>

namespace app {

std::filesystem::path Options::resolved_data_dir() const {
  return data_dir.empty() ? platform::default_data_dir() : std::filesystem::path(data_dir);
}

int run_headless(const Options& options, double seconds) {
  platform::log::set_console_enabled(false);
  scenes::BootOptions boot_options;
  // A fresh temporary saved state unless --data-dir names one.
  boot_options.data_dir = options.data_dir;
  boot_options.services_file = options.services_file;
  try {
    // The levels are read when the gameplay scene is first built, which a short run never reaches.
    scenes::read_level_files();
    scenes::Boot game(boot_options);
    if (const auto why = game.launch()) {
      fmt::print("headless: {}\n", *why);
      return 2;
    }
    game.runtime().run_for(seconds);
    const auto& t = game.engine().time();
    fmt::print("headless: scene \"{}\", {} frames, {:.2f} s scaled time, {} fixed steps\n",
               game.engine().active_scene_name(), t.frame_count(), t.time(), t.fixed_step_count());
  } catch (const std::exception& e) {
    fmt::print("headless: {}\n", e.what());
    return 2;
  }
  return 0;
}

void add_headless_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand(
      "headless", "Run the game without a window from its first scene for a while and report where it got");
  auto seconds = std::make_shared<double>(10.0);
  cmd->add_option("--seconds", *seconds, "Simulated seconds to run")->check(number_from(0, 86400));
  cmd->callback([&options, seconds] { options.exit_code = run_headless(options, *seconds); });
}

}  // namespace app
