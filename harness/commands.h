#pragma once
// Every scenario command is one entry of one table (commands.cpp): its word, its arguments, what
// it does to the session (or what it expects of it) and its help line. The parser, the runner,
// the window's stepper and `minigolf run --commands` all read the table, so a new command is one
// new entry.
#include "harness/script.h"
#include "harness/session.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

class CommandArgs;

// How the window's stepper lets shown frames pass for a command, instead of running it at once.
enum class CommandWait { none, scaled_time, scene, ball_rest };

struct CommandInfo {
  std::string_view word;
  std::string_view usage;  // the arguments, as help and error messages show them
  std::string_view help;
  // Fills the command's fields from its arguments; throws ScriptError for bad ones.
  void (*parse)(Command& command, const CommandArgs& args);
  // An action, or else an expectation (what it found when it did not hold).
  Step (*act)(Session& session, const Command& command) = nullptr;
  std::optional<std::string> (*check)(Session& session, const Command& command) = nullptr;
  CommandWait wait = CommandWait::none;
  // The rest of the line is one binding, `Component.operation(args)`, not blank-separated words.
  bool takes_binding = false;
};

struct ScriptError {
  std::string message;
};

const std::vector<CommandInfo>& commands();
const CommandInfo* find_command(std::string_view word);
// The command a line's word and the rest after it make; throws ScriptError.
Command parse_command(std::string_view word, std::string_view rest, int line);
// The grammar, a line a command: "word usage  help".
std::string commands_help();

}  // namespace harness
