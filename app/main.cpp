#include "app/commands.h"
#include "platform/device/log.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  CLI::App app{"minigolf: a 3D mini-golf game"};
  app.require_subcommand(0, 1);
  // Set before the subcommands are made, which copy both: each hands an option it does not know
  // (--data-dir) back here, and its help says so.
  app.fallthrough();
  app.footer("--data-dir DIR and --services FILE.json go before or after the subcommand, once each.");
  app::Options options;
  app.add_option("--data-dir", options.data_dir,
                 "Folder of the saved state (default: the user's data folder; for run and demo a fresh "
                 "temporary one)")
      ->type_name("DIR")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);  // before and after: refused, neither wins
  app.add_option("--services", options.services_file,
                 "Settings of the simulated ad, analytics and remote-settings services (default: "
                 "assets/services.json); a bad file is refused")
      ->type_name("FILE.json")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);

  app::add_headless_command(app, options);
  app::add_prefs_command(app, options);
  app::add_bench_command(app, options);
  app::add_run_command(app, options);
  app::add_demo_command(app, options);
  app::add_solve_command(app, options);
  app::add_play_command(app, options);
  app::add_replay_command(app, options);
  app::add_soak_command(app, options);
  app::add_screens_command(app, options);

  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) return app::run_demo(options);
  return options.exit_code;
}
