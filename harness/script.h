#pragma once
// Scenario scripts: one command a line, `#` comments, texts in double quotes (escapes: \n, \", \\).
// The whole file is parsed before anything runs, so a typo on line 40 is reported before
// line 1 has moved the game.
//
// Keys, object names, event names and log texts may be bare words or quoted; values ("TEXT",
// "VALUE", dates) must be quoted. A scene is a name (quote "main menu") or a build index. The
// commands, their arguments and what each does: commands.h (`minigolf run --commands` prints them).
#include "platform/engine/binding.h"
#include "platform/services/ad_mediation.h"
#include "scripts/play/GameStatus.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct CommandInfo;

struct Command {
  int line = 0;
  const CommandInfo* info = nullptr;  // its entry in the command table
  std::string source;  // the line as written, without its comment, trimmed
  // Which of these a command uses follows from its entry (commands.cpp).
  std::string name;         // key, scene, object, event name, log text
  std::string text;         // a quoted value
  std::int64_t integer = 0; // N, INDEX, a scene index (when scene_is_index), MIN, AT_MOST
  std::int64_t integer2 = 0; // MAX
  bool scene_is_index = false;
  double number = 0;        // seconds, heading, x
  double number2 = 0;       // power, y
  std::optional<double> timeout;
  bool flag = false;        // true|false, on|off, fill|nofill, foreground|background; clock: a move
  platform::Binding binding;
  std::optional<game::GameStatus> status;
  platform::AdFormat ad_format{};
  platform::AdEvent ad_event{};

  // The command word as scripts spell it ("expect-pref-int"); empty for a default-made command.
  std::string_view word() const;
  bool expectation() const;
};

struct SyntaxError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<Command> commands;
  std::vector<SyntaxError> errors;
  bool ok() const { return errors.empty(); }
};

// Every line is checked; errors come in line order. A leading byte-order mark is skipped; a NUL
// byte refuses the whole text, and so does a text without a single command.
Script parse_script(std::string_view text);
// One line (no newline in it): nothing for a blank or comment line, else the command or the error.
struct LineResult {
  std::optional<Command> command;
  std::optional<std::string> error;
};
LineResult parse_line(std::string_view line, int line_number = 1);

// The longest shipped script is under 4 KB.
inline constexpr std::size_t kScriptFileBound = 1024 * 1024;

// Reads and parses a file; a file that cannot be read, or is larger than kScriptFileBound, is one
// error on line 0.
Script read_script(const std::filesystem::path& file);

// The text as a script writes it: in double quotes, with \n, \" and \\ escaped.
std::string script_text(std::string_view text);

}  // namespace harness
