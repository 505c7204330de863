// `minigolf solve`: finds a way round each level within its shots on the real gameplay scene,
// records the play of the shots found, or checks the shots and recordings the assets hold.
#include "app/arguments.h"
#include "app/commands.h"
#include "platform/device/log.h"
#include "scenes/levels.h"
#include "harness/recording.h"
#include "harness/solution_replay.h"
#include "harness/solver.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace app {

namespace {

struct SolveArgs {
  std::vector<int> levels;  // 1-based; empty: all
  int jobs = 1;
  bool write = false;
  bool check = false;
  bool record = false;
  bool report = false;
  bool first_shots = false;
  int plays = 200;
  std::uint64_t seed = 1;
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
  const std::string updated = scenes::with_solution(scenes::read_text_file(path), shots, path.string());
  scenes::parse_level(nlohmann::json::parse(updated), path);  // still a good level file
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << updated;
  return static_cast<bool>(out);
}

// Records the play of the shots the level file holds into assets/solutions/.
bool record_solution(int index) {
  const auto assets = scenes::assets_dir();
  const scenes::LevelFile level = scenes::read_level_file(scenes::level_path(assets, index));
  const harness::RecordedLevel rec = harness::record_solution(assets, index);
  const harness::Replay& r = rec.replay;
  if (level.solution.empty() || !r.complete() || r.shots > level.shotCount) {
    print_line(fmt::format("level {}: not recorded: its shots ({}) no longer complete it ({} of {} shots{}); "
                           "run `minigolf solve --level {} --write` to find new ones",
                           index + 1, shots_text(level.solution), r.shots, level.shotCount,
                           r.error.empty() ? "" : ": " + r.error, index + 1));
    return false;
  }
  const auto file = harness::solution_recording_path(assets, index);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (std::string why; !harness::save_recording(file, rec.recording, &why)) {
    print_line(fmt::format("level {}: {}", index + 1, why));
    return false;
  }
  print_line(fmt::format("level {}: recorded in {} ({} frames, {} bytes)", index + 1, file.string(),
                         rec.recording.frames.size(), std::filesystem::file_size(file, ec)));
  return true;
}

// The level's shots replayed, then its recording. True when both hold.
bool check_level(int index) {
  const auto assets = scenes::assets_dir();
  const scenes::LevelFile level = scenes::read_level_file(scenes::level_path(assets, index));
  const harness::Replay r = harness::replay_level(index, level.solution);
  const bool ok = r.complete() && r.shots <= level.shotCount && !level.solution.empty();
  print_line(fmt::format("level {}: {} ({} of {} shots: {}){}", index + 1, ok ? "complete" : "NOT complete", r.shots,
                         level.shotCount, shots_text(level.solution), r.error.empty() ? "" : ": " + r.error));
  const auto file = harness::solution_recording_path(assets, index);
  const harness::RecordingCheck c = harness::check_solution_recording(assets, index);
  if (c.good()) {
    print_line(fmt::format("level {}: {} replays to the level complete", index + 1, file.string()));
    return ok;
  }
  const bool stale = c.verdict != harness::RecordingVerdict::missing && c.verdict != harness::RecordingVerdict::refused;
  print_line(fmt::format("level {}: recording {} {}: {}; run `minigolf solve --record --level {}`", index + 1,
                         file.string(), stale ? "STALE" : "MISSING", c.detail, index + 1));
  return false;
}

// One level, in this process. True when it has a working solution.
bool run_level(const SolveArgs& args, int index) {
  if (args.record) return record_solution(index);
  if (args.check) return check_level(index);
  const auto path = scenes::level_path(scenes::assets_dir(), index);
  const scenes::LevelFile level = scenes::read_level_file(path);
  const auto t0 = std::chrono::steady_clock::now();
  const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  harness::SolveOptions options;
  options.heading_step = args.heading_step;
  options.beam = args.beam;
  options.progress = print_line;
  const auto found = harness::solve_level(level, index, options);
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
  return !args.write || record_solution(index);
}

// The difficulty curve: per level the fewest shots found and how many first shots of the grid
// still leave a way to finish within the level's shots.
struct CurveRow {
  int fewest = 0;  // 0: no way round found
  int finishing = 0, cells = 0, not_played = 0;
  int done = 0;  // tasks answered
};

// One answer of a worker, small enough to be written to a pipe in one piece.
struct CurveAnswer {
  int level = 0;
  int task = 0;     // 0: the solve, k: first shot k - 1 of the grid
  int verdict = 0;  // FirstShotVerdict, for a first shot
  int shots = 0;    // of the line found; 0 for none
};

CurveAnswer answer_task(const std::vector<scenes::LevelFile>& levels, const std::vector<scenes::Shot>& grid, int level,
                        int task) {
  CurveAnswer a{level, task, 0, 0};
  const scenes::LevelFile& file = levels[static_cast<std::size_t>(level)];
  if (task == 0) {
    harness::SolveOptions o;
    o.min_robustness = 0;  // a hole that needs the exact hand still counts as one found
    if (const auto found = harness::solve_level(file, level, o)) a.shots = static_cast<int>(found->shots.size());
    return a;
  }
  const harness::FirstShotResult r = harness::after_first_shot(file, level, grid[static_cast<std::size_t>(task - 1)]);
  a.verdict = static_cast<int>(r.verdict);
  a.shots = r.shots;
  return a;
}

void take_answer(std::vector<CurveRow>& rows, const CurveAnswer& a) {
  CurveRow& row = rows[static_cast<std::size_t>(a.level)];
  ++row.done;
  if (a.shots > 0 && (row.fewest == 0 || a.shots < row.fewest)) row.fewest = a.shots;
  if (a.task == 0) return;
  ++row.cells;
  if (a.verdict == static_cast<int>(harness::FirstShotVerdict::finishes)) ++row.finishing;
  if (a.verdict == static_cast<int>(harness::FirstShotVerdict::not_played)) ++row.not_played;
}

// Runs tasks (level, task) in `jobs` forked workers, or in this process for one job, handing each
// answer to `take` as it comes. `failed` stands for the answer of a task that threw. False when
// some task went unanswered.
template <class Answer>
bool run_tasks(int jobs, const std::vector<std::pair<int, int>>& tasks, const std::function<Answer(int, int)>& answer,
               const std::function<Answer(int, int)>& failed, const std::function<void(const Answer&)>& take) {
  static_assert(std::is_trivially_copyable_v<Answer>, "answers go through a pipe");
  if (jobs <= 1) {
    for (const auto& [level, task] : tasks) take(answer(level, task));
    return true;
  }
  // Workers take task numbers from one pipe and answer through another; each read and write is
  // one whole record, which a pipe keeps in one piece.
  std::signal(SIGPIPE, SIG_IGN);  // a worker that died shows as a short count, not a killed parent
  int todo[2], answers[2];
  if (pipe(todo) != 0 || pipe(answers) != 0) {
    print_line("solve: cannot open the pipes to the workers");
    return false;
  }
  const int workers = std::min<int>(jobs, static_cast<int>(tasks.size()));
  for (int w = 0; w < workers; ++w) {
    const pid_t pid = fork();
    if (pid < 0) {
      print_line("solve: cannot start a worker");
      continue;
    }
    if (pid == 0) {
      close(todo[1]);
      close(answers[0]);
      int k = 0;
      int code = 0;
      while (read(todo[0], &k, sizeof k) == static_cast<ssize_t>(sizeof k)) {
        const auto [level, task] = tasks[static_cast<std::size_t>(k)];
        Answer a;
        try {
          a = answer(level, task);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "level %d, task %d: %s\n", level + 1, task, e.what());
          code = 1;
          a = failed(level, task);
        }
        if (write(answers[1], &a, sizeof a) != static_cast<ssize_t>(sizeof a)) _exit(1);
      }
      _exit(code);
    }
  }
  close(answers[1]);
  close(todo[0]);
  // The task numbers fit in the pipe at once only for a few levels: feed them as answers come.
  std::size_t fed = 0;
  const auto feed = [&](std::size_t upto) {
    for (; fed < std::min(upto, tasks.size()); ++fed) {
      const int k = static_cast<int>(fed);
      if (write(todo[1], &k, sizeof k) != static_cast<ssize_t>(sizeof k)) break;
    }
    if (fed == tasks.size() && todo[1] >= 0) {
      close(todo[1]);
      todo[1] = -1;
    }
  };
  feed(static_cast<std::size_t>(2 * workers));
  Answer a;
  std::size_t answered = 0;
  while (read(answers[0], &a, sizeof a) == static_cast<ssize_t>(sizeof a)) {
    take(a);
    ++answered;
    feed(answered + static_cast<std::size_t>(2 * workers));
  }
  if (todo[1] >= 0) close(todo[1]);
  close(answers[0]);
  int status = 0;
  while (wait(&status) > 0) {
  }
  if (answered != tasks.size()) {
    print_line(fmt::format("solve: only {} of {} tasks were answered", answered, tasks.size()));
    return false;
  }
  return true;
}

int run_first_shot_report(const SolveArgs& args, const std::vector<int>& indexes) {
  const std::vector<scenes::LevelFile> levels = scenes::read_level_files();
  const std::vector<scenes::Shot> grid = harness::FirstShotGrid{}.shots();
  std::vector<std::pair<int, int>> tasks;  // (level, task)
  for (int i : indexes)
    for (int t = 0; t <= static_cast<int>(grid.size()); ++t) tasks.push_back({i, t});
  std::vector<CurveRow> rows(levels.size());
  const int per_level = static_cast<int>(grid.size()) + 1;
  const std::function<CurveAnswer(int, int)> answer = [&](int level, int task) {
    return answer_task(levels, grid, level, task);
  };
  const std::function<CurveAnswer(int, int)> failed = [](int level, int task) {
    return CurveAnswer{level, task, static_cast<int>(harness::FirstShotVerdict::not_played), 0};
  };
  const std::function<void(const CurveAnswer&)> take = [&](const CurveAnswer& a) {
    take_answer(rows, a);
    const CurveRow& r = rows[static_cast<std::size_t>(a.level)];
    if (r.done == per_level)
      std::fprintf(stderr, "level %d: fewest %d, %d of %d first shots still finish\n", a.level + 1, r.fewest,
                   r.finishing, r.cells);
  };
  if (!run_tasks(args.jobs, tasks, answer, failed, take)) return 1;
  print_line(fmt::format("first shots: headings every {} degrees, powers {}", harness::FirstShotGrid{}.heading_step,
                         fmt::join(harness::FirstShotGrid{}.powers, " ")));
  print_line("level  shots  fewest  still finishing");
  bool all = true;
  int total = 0;
  for (int i : indexes) {
    const CurveRow& r = rows[static_cast<std::size_t>(i)];
    const int shot_count = levels[static_cast<std::size_t>(i)].shotCount;
    all = all && r.fewest > 0;
    total += r.fewest;
    const double share = r.cells ? 100.0 * r.finishing / r.cells : 0.0;
    print_line(fmt::format("{:>5}  {:>5}  {:>6}  {:>5.1f}% ({} of {}){}", i + 1, shot_count,
                           r.fewest > 0 ? std::to_string(r.fewest) : "-", share, r.finishing, r.cells,
                           r.not_played ? fmt::format(", {} not struck", r.not_played) : ""));
  }
  print_line(fmt::format("fewest shots in all: {}", total));
  return all ? 0 : 1;
}

// One round of the player model, small enough for a pipe.
struct RoundAnswer {
  int level = 0;
  int round = 0;
  int shots = 0;
  bool finished = false;
  bool struck = true;  // false: a shot could not be played
};

struct PlayerRow {
  int rounds = 0, finished = 0, shots = 0, not_struck = 0;
  std::vector<int> finished_in;  // rounds finished in k shots, at k
};

// The player model over every level: share of rounds holed within the level's shots, mean shots
// struck, and par, the shots the most finishing rounds took (the fewer on a tie).
int run_player_report(const SolveArgs& args, const std::vector<int>& indexes) {
  const std::vector<scenes::LevelFile> levels = scenes::read_level_files();
  std::vector<std::pair<int, int>> tasks;
  // Round by round across the levels, so every level's line comes in at about the same time.
  for (int k = 0; k < args.plays; ++k)
    for (int i : indexes) tasks.push_back({i, k});
  std::vector<PlayerRow> rows(levels.size());
  const harness::PlayerOptions options;
  const std::function<RoundAnswer(int, int)> answer = [&](int level, int round) {
    // Each round its own stream, so the rounds do not depend on how the workers share them; the
    // same streams on every level, so a level moved to another place plays as it did.
    const std::uint64_t seed = args.seed * 1000003ull + static_cast<std::uint64_t>(round);
    // A round in a process of its own, forked from one that has played nothing: what sessions
    // before it left behind in a process shifts a round now and then by a frame.
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("cannot open a pipe to a round");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start a round");
    if (pid == 0) {
      close(out[0]);
      RoundAnswer a{level, round, 0, false, false};
      try {
        const harness::PlayerRound r = harness::play_as_player(levels[static_cast<std::size_t>(level)], level, seed, options);
        if (!r.error.empty()) std::fprintf(stderr, "level %d, round %d: %s\n", level + 1, round + 1, r.error.c_str());
        a = RoundAnswer{level, round, r.shots, r.finished, r.error.empty()};
      } catch (const std::exception& e) {
        std::fprintf(stderr, "level %d, round %d: %s\n", level + 1, round + 1, e.what());
      }
      _exit(write(out[1], &a, sizeof a) == static_cast<ssize_t>(sizeof a) ? 0 : 1);
    }
    close(out[1]);
    RoundAnswer a;
    const bool got = read(out[0], &a, sizeof a) == static_cast<ssize_t>(sizeof a);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got) throw std::runtime_error("a round ended without an answer");
    return a;
  };
  const std::function<RoundAnswer(int, int)> failed = [](int level, int round) {
    return RoundAnswer{level, round, 0, false, false};
  };
  const std::function<void(const RoundAnswer&)> take = [&](const RoundAnswer& a) {
    PlayerRow& row = rows[static_cast<std::size_t>(a.level)];
    ++row.rounds;
    row.shots += a.shots;
    if (!a.struck) ++row.not_struck;
    if (a.finished) {
      ++row.finished;
      if (row.finished_in.size() <= static_cast<std::size_t>(a.shots)) row.finished_in.resize(a.shots + 1, 0);
      ++row.finished_in[static_cast<std::size_t>(a.shots)];
    }
    if (row.rounds == args.plays)
      std::fprintf(stderr, "level %d: %d of %d rounds finish\n", a.level + 1, row.finished, row.rounds);
  };
  if (!run_tasks(args.jobs, tasks, answer, failed, take)) return 1;
  print_line(fmt::format("a player's thumb: heading off by {} degrees, power by {:.0f}% (standard deviations), {} rounds "
                         "a level, seed {}",
                         options.thumb.heading_sd, options.thumb.power_sd * 100, args.plays, args.seed));
  print_line("level  shots  plan  finish  mean shots  par  % holed within 1, 2, ... shots");
  bool all = true;
  for (int i : indexes) {
    const PlayerRow& r = rows[static_cast<std::size_t>(i)];
    const scenes::LevelFile& level = levels[static_cast<std::size_t>(i)];
    int par = 0;
    for (std::size_t k = 1; k < r.finished_in.size(); ++k)
      if (par == 0 || r.finished_in[k] > r.finished_in[static_cast<std::size_t>(par)]) par = static_cast<int>(k);
    all = all && r.not_struck == 0;
    // The share holed within 1, 2, ... shots: what the level would give with fewer shots.
    std::string within;
    int holed = 0;
    for (int k = 1; k <= level.shotCount; ++k) {
      if (static_cast<std::size_t>(k) < r.finished_in.size()) holed += r.finished_in[static_cast<std::size_t>(k)];
      within += fmt::format(" {:>3.0f}", r.rounds ? 100.0 * holed / r.rounds : 0.0);
    }
    print_line(fmt::format("{:>5}  {:>5}  {:>4}  {:>5.1f}%  {:>10.2f}  {:>3}  {}{}", i + 1, level.shotCount,
                           level.solution.size(), r.rounds ? 100.0 * r.finished / r.rounds : 0.0,
                           r.rounds ? static_cast<double>(r.shots) / r.rounds : 0.0,
                           par > 0 ? std::to_string(par) : "-", within,
                           r.not_struck ? fmt::format("  ({} rounds with a shot not struck)", r.not_struck) : ""));
  }
  return all ? 0 : 1;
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
  if (args.report) return args.first_shots ? run_first_shot_report(args, indexes) : run_player_report(args, indexes);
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
  cmd->add_flag("--write", args->write, "Write each solution found into its level file and record its play into assets/solutions/");
  cmd->add_flag("--check", args->check,
                "Replay the solutions instead of searching: the level files' shots and assets/solutions/ recordings");
  cmd->add_flag("--record", args->record,
                "Record the play of the level files' shots into assets/solutions/ instead of searching")
      ->excludes("--write")
      ->excludes("--check");
  auto* report = cmd->add_flag("--report", args->report,
                               "Print the difficulty curve: a player with a thumb's errors plays each level's "
                               "shots, re-aiming after a miss; the share of rounds that finish, mean shots, par");
  report->excludes("--write")->excludes("--check")->excludes("--record");
  cmd->add_option("--plays", args->plays, "Rounds of the player a level, for --report")
      ->check(CLI::Range(1, 100000))
      ->needs(report);
  cmd->add_option("--seed", args->seed, "Seed of the player's errors, for --report")->needs(report);
  cmd->add_flag("--first-shots", args->first_shots,
                "With --report: instead of the player, the share of a grid of first shots after which the level "
                "can still be finished, and the fewest shots found")
      ->needs(report);
  cmd->add_option("--heading-step", args->heading_step, "Degrees between the headings tried first")
      ->check(number_from(1, 45));
  cmd->add_option("--beam", args->beam, "Resting places carried on to the next shot")->check(CLI::Range(1, 20));
  cmd->callback([&options, args] { options.exit_code = run_solve(*args); });
}

}  // namespace app
