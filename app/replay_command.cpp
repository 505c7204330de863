// `minigolf replay FILE`: plays a recording (`play|run --record FILE`, `demo --record DIR`) again
// headless and checks it ends as recorded. Exit code 0 when the outcome and the ball's trajectory
// hash both match, 1 when they do not (the first frame where the ball differs is named), 2 when
// the file is refused or the game cannot start.
#include "app/commands.h"
#include "platform/device/log.h"
#include "harness/recording.h"
#include "harness/replay.h"

#include <fmt/format.h>

#include <memory>

namespace app {

namespace {

struct ReplayArgs {
  std::string file;
  bool verbose = false;
};

}  // namespace

int replay_recording(const std::string& file, bool verbose) {
  namespace sc = harness;
  platform::log::set_console_enabled(verbose);
  std::string why;
  const auto recording = sc::load_recording(file, &why);
  if (!recording) {
    fmt::print("minigolf replay: {}\n", why);
    return 2;
  }
  if (recording->start.version != sc::build_version())
    fmt::print("{}: recorded by version {}, replayed by {}\n", file, recording->start.version, sc::build_version());
  sc::ReplayResult result;
  try {
    result = sc::replay(*recording);
  } catch (const std::exception& e) {
    fmt::print("minigolf replay: {}: cannot start the game: {}\n", file, e.what());
    return 2;
  }
  for (const auto& p : result.problems) fmt::print("{}: {}\n", file, p);
  fmt::print("{}: {} frames, outcome: {}\n", file, result.frames, sc::describe(result.outcome));
  fmt::print("{}: trajectory hash {}\n", file, sc::hash_text(result.hash));
  const bool same = result.matches(*recording);
  if (!result.outcome_matches(*recording))
    fmt::print("{}: the recorded outcome was: {}\n", file, sc::describe(recording->outcome));
  if (!result.hash_matches(*recording))
    fmt::print("{}: the recorded trajectory hash was {}\n", file, sc::hash_text(recording->hash));
  if (result.ball_differs_at)
    fmt::print("{}: first difference at frame {}: {}\n", file, *result.ball_differs_at, result.ball_difference);
  fmt::print("{}: {}\n", file, same ? "replayed as recorded" : "does not replay as recorded");
  return same ? 0 : 1;
}

void add_replay_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("replay", "Play a recording headless; exit 0 only when it ends as recorded");
  auto args = std::make_shared<ReplayArgs>();
  cmd->add_option("file", args->file, "The recording (from play, run or demo with --record)")
      ->required()
      ->check(CLI::ExistingFile);
  cmd->add_flag("--verbose", args->verbose, "Print the game's log while it runs");
  cmd->callback([&options, args] { options.exit_code = replay_recording(args->file, args->verbose); });
}

}  // namespace app
