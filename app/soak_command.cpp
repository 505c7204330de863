// `minigolf soak --plays N --seed S`: many levels played in one session from a launch by a random
// player (shots, camera drags, whatever buttons are up, ad fill switched, the app sent away and
// back). Exit code 0 when nothing crashed and nothing stuck, 1 otherwise, 2 when it cannot start.
#include "app/arguments.h"
#include "app/commands.h"
#include "platform/device/log.h"
#include "scenes/levels.h"
#include "harness/soak.h"

#include <fmt/format.h>

#include <chrono>
#include <memory>

namespace app {

namespace {

struct SoakArgs {
  int plays = 100;
  std::uint64_t seed = 1;
  bool trace = false;
};

}  // namespace

int run_soak(const Options& options, int plays, std::uint64_t seed, bool trace) {
  namespace sc = harness;
  platform::log::set_console_enabled(false);
  const auto t0 = std::chrono::steady_clock::now();
  sc::SoakOptions soak;
  soak.plays = plays;
  soak.seed = seed;
  soak.trace = trace;
  soak.line = [](const std::string& line) { fmt::print("{}\n", line); };
  try {
    soak.levels = scenes::read_level_files();
  } catch (const std::exception& e) {
    fmt::print("soak: cannot read the levels: {}\n", e.what());
    return 2;
  }
  sc::SessionOptions session_options;
  session_options.data_dir = options.data_dir;
  session_options.services_file = options.services_file;
  session_options.random_seed = seed;
  sc::SoakResult result;
  const double rss_before = sc::resident_mib();
  try {
    sc::Session session(session_options);
    result = sc::run_soak(session, soak);
  } catch (const std::exception& e) {
    fmt::print("soak: {}\n", e.what());
    return 2;
  }
  fmt::print("soak: {} shots, {} levels completed, {:.0f} s of game time, {:.1f} s wall time, rss before launch {:.1f} MiB, growth {:+.2f} MiB\n",
             result.shots, result.completed, result.game_seconds,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), rss_before,
             result.rss_end_mib - result.rss_start_mib);
  fmt::print("{}\n", sc::soak_summary(result));
  return result.ok() ? 0 : 1;
}

void add_soak_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("soak", "Play many levels in one session with a random player; count crashes and soft locks");
  auto args = std::make_shared<SoakArgs>();
  cmd->add_option("--plays", args->plays, "Levels to play")->check(whole_number_from(1, 1000000));
  cmd->add_option("--seed", args->seed, "Seed of the random player (the same seed plays the same run)")
      ->check(whole_number_from(0, UINT64_MAX));
  cmd->add_flag("--trace", args->trace, "Print every action of the player");
  cmd->callback([&options, args] { options.exit_code = run_soak(options, args->plays, args->seed, args->trace); });
}

}  // namespace app
