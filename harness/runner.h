#pragma once
// Runs a parsed scenario script on a session. Every expectation is checked and reported; a command
// that cannot be carried out fails too and stops the script, since what follows builds on it.
#include "harness/script.h"
#include "harness/session.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace harness {

struct Failure {
  int line = 0;
  std::string command;  // the line as written
  std::string message;  // "expected X, found Y", or why the command could not be carried out
  bool expectation = false;
};

struct RunResult {
  std::vector<Failure> failures;
  int commands_run = 0;
  int expectations_checked = 0;
  bool stopped = false;  // a command failed and the rest of the script did not run
  bool ok() const { return failures.empty(); }
};

// One command; the failure it makes, if any.
std::optional<Failure> run_command(Session& session, const Command& command);
RunResult run_script(Session& session, const Script& script);

// "FILE:LINE: COMMAND: MESSAGE"
std::string failure_line(const std::string& file, const Failure& failure);

// {"events": [{"name", "params"}], "log": [{"level", "text"}], "prefs": {key: value},
//  "failures": [{"line", "command", "message"}]}: the session's analytics since it began, its log
// lines, its saved state, and the failures of the run.
nlohmann::json report(const Session& session, const RunResult& result);

}  // namespace harness
