#include "app/arguments.h"
#include "app/commands.h"
#include "platform/device/log.h"
#include "platform/store/store.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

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
      ->check(app::not_empty("a folder"))
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);  // before and after: refused, neither wins
  app.add_option("--services", options.services_file,
                 "Settings of the simulated ad, analytics and remote-settings services (default: "
                 "assets/services.json); a bad file is refused")
      ->type_name("FILE.json")
      ->check(app::not_empty("a file"))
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

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help exits 0; a refused argument exits 2, as every refused input does.
    return app.exit(e) == 0 ? 0 : 2;
  }
  int code = app.get_subcommands().empty() ? app::run_demo(options) : options.exit_code;
  // A command that played does not end well while changes it made never reached the store.
  for (const auto& line : platform::Store::take_never_saved()) {
    fmt::print(stderr, "minigolf: progress was not saved: {}\n", line);
    if (code == 0) code = 1;
  }
  return code;
}
