// `minigolf run FILE.scn`: plays a scenario script headless and reports what did not hold.
// Exit code 0 when every command ran and every expectation held, 1 when something failed, 2 when
// the script could not be read or parsed (nothing ran then).
#include "app/commands.h"
#include "harness/commands.h"
#include "harness/recorder.h"
#include "harness/runner.h"
#include "platform/device/log.h"
#include "platform/store/store.h"
#include "scenes/levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>

namespace app {

namespace {

struct RunArgs {
  std::string file;
  std::string report;
  std::string record;
  bool verbose = false;
  bool commands = false;
};

// Closes the stream before testing it, so an error that shows up only when buffered bytes are
// flushed counts as a failure, just as a failed open does.
bool write_report(const std::string& path, const nlohmann::json& j) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << j.dump(2) << '\n';
  out.close();
  if (out) return true;
  fmt::print(stderr, "cannot write the report {}\n", path);
  return false;
}

}  // namespace

int run_scenario(const Options& options, const std::string& file, const std::string& report_file,
                 const std::string& record_file, bool verbose) {
  namespace sc = harness;
  platform::log::set_console_enabled(verbose);
  const sc::Script script = sc::read_script(file);
  if (!script.ok()) {
    for (const auto& e : script.errors) fmt::print("{}:{}: {}\n", file, e.line, e.message);
    fmt::print("{}: {} syntax error{}, nothing ran\n", file, script.errors.size(), script.errors.size() == 1 ? "" : "s");
    return 2;
  }
  // A broken level file would only show as a screen that never comes, far into the script.
  try {
    scenes::read_level_files();
  } catch (const std::exception& e) {
    fmt::print("{}: cannot start the game: {}\n", file, e.what());
    return 2;
  }
  sc::SessionOptions session_options;
  // A fresh temporary saved state unless --data-dir keeps one.
  session_options.data_dir = options.data_dir;
  session_options.services_file = options.services_file;
  std::unique_ptr<sc::Session> session;
  try {
    session = std::make_unique<sc::Session>(session_options);
  } catch (const std::exception& e) {
    fmt::print("{}: cannot start the game: {}\n", file, e.what());
    return 2;
  }
  std::optional<sc::Recorder> recorder;
  if (!record_file.empty()) recorder.emplace(*session);
  const sc::RunResult result = sc::run_script(*session, script);
  bool record_ok = true;
  if (recorder) {
    const sc::Recording recording = recorder->finish();
    std::string why;
    record_ok = sc::save_recording(record_file, recording, &why);
    if (record_ok) fmt::print("{}: recorded {} frames in {}\n", file, recording.frames.size(), record_file);
    else fmt::print("{}: {}\n", file, why);
  }
  for (const auto& f : result.failures) fmt::print("{}\n", sc::failure_line(file, f));
  bool report_ok = true;
  if (!report_file.empty()) report_ok = write_report(report_file, sc::report(*session, result));
  session.reset();

  // A play whose changes never reached the store did not pass, whatever the script checked.
  const auto unsaved = platform::Store::take_never_saved();
  for (const auto& line : unsaved) fmt::print("{}: progress was not saved: {}\n", file, line);
  if (result.ok() && !unsaved.empty()) {
    fmt::print("{}: failed ({} store(s) kept changes that never reached the file)\n", file, unsaved.size());
    return 1;
  }
  if (result.ok()) {
    fmt::print("{}: passed ({} commands, {} expectations)\n", file, result.commands_run, result.expectations_checked);
    return report_ok && record_ok ? 0 : 1;
  }
  const auto failed_expectations = std::count_if(result.failures.begin(), result.failures.end(),
                                                 [](const sc::Failure& f) { return f.expectation; });
  std::string summary = fmt::format("{} of {} expectations failed", failed_expectations, result.expectations_checked);
  if (result.stopped || !result.failures.back().expectation)
    summary += fmt::format("; line {} could not be carried out, {} commands after it not run",
                           result.failures.back().line, static_cast<int>(script.commands.size()) - result.commands_run);
  fmt::print("{}: failed ({})\n", file, summary);
  return 1;
}

void add_run_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("run", "Play a scenario script headless; exit non-zero when an expectation fails");
  auto args = std::make_shared<RunArgs>();
  auto* file = cmd->add_option("file", args->file, "The scenario script (.scn)")->check(CLI::ExistingFile);
  auto* list = cmd->add_flag("--commands", args->commands, "Print the scenario commands, a line each, and exit");
  file->excludes(list);
  cmd->add_option("--report", args->report, "Write events, log, saved state and failures as JSON to this file");
  cmd->add_option("--record", args->record, "Record the play in this file, for `minigolf replay`");
  cmd->add_flag("--verbose", args->verbose, "Print the game's log while it runs");
  cmd->callback([&options, args] {
    if (args->commands) {
      fmt::print("{}", harness::commands_help());
      options.exit_code = 0;
      return;
    }
    if (args->file.empty()) {
      fmt::print("minigolf run: a scenario file is needed (or --commands for the list of commands)\n");
      options.exit_code = 2;
      return;
    }
    options.exit_code = run_scenario(options, args->file, args->report, args->record, args->verbose);
  });
}

}  // namespace app
