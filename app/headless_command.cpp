#include "app/commands.h"
#include "platform/device/log.h"
#include "platform/device/paths.h"
#include "platform/engine/headless.h"

#include <fmt/format.h>

namespace app {

std::filesystem::path Options::resolved_data_dir() const {
  return data_dir.empty() ? platform::default_data_dir() : std::filesystem::path(data_dir);
}

int run_headless(const Options&, double seconds) {
  platform::HeadlessRuntime runtime;
  runtime.engine().set_build_list({{"first", {}}, {"initilize", {}}, {"splashscreen", {}}, {"main menu", {}}, {"gameplay", {}}});
  runtime.engine().load_scene_now(0);
  runtime.run_for(seconds);
  const auto& t = runtime.engine().time();
  fmt::print("headless: scene \"{}\", {} frames, {:.2f} s scaled time, {} fixed steps\n",
             runtime.engine().active_scene_name(), t.frame_count(), t.time(), t.fixed_step_count());
  return 0;
}

void add_headless_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("headless", "Run the game without a window for a while and report");
  auto seconds = std::make_shared<double>(10.0);
  cmd->add_option("--seconds", *seconds, "Simulated seconds to run")->check(CLI::Range(0.0, 86400.0));
  cmd->callback([&options, seconds] { options.exit_code = run_headless(options, *seconds); });
}

}  // namespace app
