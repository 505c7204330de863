// `minigolf solve`: finds a way round each level within its shots on the real gameplay scene,
// or checks the ones the level files record.
#include "app/commands.h"
#include "platform/device/log.h"
#include "scenes/levels.h"
#include "scenes/solution_replay.h"
#include "scenes/solver.h"

#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace app {

namespace {

struct SolveArgs {
  std::vector<int> levels;  // 1-based; empty: all
  int jobs = 1;
  bool write = false;
  bool check = false;
  float heading_step = 6;
  int beam = 3;
};

std::string shots_text(const std::vector<scenes::Shot>& shots) {
  std::string out;
  for (const auto& s : shots) out += fmt::format("{}{:.1f}/{:.3f}", out.empty() ? "" : "  ", s.heading, s.power);
  return out;
}

void print_line(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

bool write_solution(const std::filesystem::path& path, const std::vector<scenes::Shot>& shots) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string updated = scenes::with_solution(text.str(), shots, path.string());
  scenes::parse_level(nlohmann::json::parse(updated), path);  // still a good level file
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << updated;
  return static_cast<bool>(out);
}

// One level, in this process. True when it has a working solution.
bool run_level(const SolveArgs& args, int index) {
  const auto path = scenes::level_path(scenes::assets_dir(), index);
  const scenes::LevelFile level = scenes::read_level_file(path);
  const auto t0 = std::chrono::steady_clock::now();
  const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  if (args.check) {
    const scenes::Replay r = scenes::replay_level(index, level.solution);
    const bool ok = r.complete() && r.shots <= level.shotCount && !level.solution.empty();
    print_line(fmt::format("level {}: {} ({} of {} shots: {}){}", index + 1, ok ? "complete" : "NOT complete", r.shots,
                           level.shotCount, shots_text(level.solution), r.error.empty() ? "" : ": " + r.error));
    return ok;
  }
  scenes::SolveOptions options;
  options.heading_step = args.heading_step;
  options.beam = args.beam;
  options.progress = print_line;
  const auto found = scenes::solve_level(level, index, options);
  if (!found) {
    print_line(fmt::format("level {}: no way round found within {} shots ({:.1f} s)", index + 1, level.shotCount, seconds()));
    return false;
  }
  print_line(fmt::format("level {}: solved in {} of {} shots: {}  ({} shots tried, last shot holds {}/8 nudges, {:.1f} s)",
                         index + 1, found->shots.size(), level.shotCount, shots_text(found->shots), found->evaluations,
                         found->robustness, seconds()));
  if (args.write && !write_solution(path, found->shots)) {
    print_line(fmt::format("level {}: could not write {}", index + 1, path.string()));
    return false;
  }
  return true;
}

int run_solve(const SolveArgs& args) {
  platform::log::set_console_enabled(false);
  // Every try is a fresh session with a saved-state file of its own; on a memory file system
  // that costs nothing, on a disk the commits' syncs make the search ten times slower.
  if (!std::getenv("TMPDIR") && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
  std::vector<int> indexes;
  for (int n : args.levels) indexes.push_back(n - 1);
  if (indexes.empty())
    for (int i = 0; i < scenes::kLevelCount; ++i) indexes.push_back(i);
  try {
    scenes::read_level_files();  // every file must be good before anything is searched
  } catch (const scenes::AssetError& e) {
    print_line(fmt::format("solve: {}", e.what()));
    return 2;
  }
  if (args.jobs <= 1) {
    bool all = true;
    for (int i : indexes) all = run_level(args, i) && all;
    return all ? 0 : 1;
  }
  // A session is one per process, so levels are solved side by side in child processes.
  bool all = true;
  std::size_t next = 0;
  int running = 0;
  while (next < indexes.size() || running > 0) {
    while (running < args.jobs && next < indexes.size()) {
      const int index = indexes[next++];
      const pid_t pid = fork();
      if (pid < 0) {
        print_line(fmt::format("solve: cannot start a worker for level {}", index + 1));
        all = false;
        continue;
      }
      if (pid == 0) {
        int code = 1;
        try {
          code = run_level(args, index) ? 0 : 1;
        } catch (const std::exception& e) {
          print_line(fmt::format("level {}: {}", index + 1, e.what()));
        }
        std::fflush(stdout);
        _exit(code);
      }
      ++running;
    }
    int status = 0;
    if (wait(&status) > 0) {
      --running;
      all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  return all ? 0 : 1;
}

}  // namespace

void add_solve_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("solve", "Find a way round each level within its shots, on the real gameplay scene");
  auto args = std::make_shared<SolveArgs>();
  cmd->add_option("--level", args->levels, "Level number, 1 to 20 (repeatable; default: all)")
      ->check(CLI::Range(1, scenes::kLevelCount));
  cmd->add_option("--jobs", args->jobs, "Levels solved side by side")->check(CLI::Range(1, 64));
  cmd->add_flag("--write", args->write, "Record each solution found in its level file");
  cmd->add_flag("--check", args->check, "Replay the recorded solutions instead of searching");
  cmd->add_option("--heading-step", args->heading_step, "Degrees between the headings tried first")
      ->check(CLI::Range(1.0, 45.0));
  cmd->add_option("--beam", args->beam, "Resting places carried on to the next shot")->check(CLI::Range(1, 20));
  cmd->callback([&options, args] { options.exit_code = run_solve(*args); });
}

}  // namespace app
