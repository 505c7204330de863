#pragma once
// Scenario scripts: one command a line, `#` comments, texts in double quotes (escapes: \n, \", \\).
// The whole file is parsed before anything runs, so a typo on line 40 is reported before
// line 1 has moved the game.
//
// Keys, object names, event names and log texts may be bare words or quoted; values ("TEXT",
// "VALUE", dates) must be quoted. A scene is a name (quote "main menu") or a build index.
//   pref-int KEY N | pref-text KEY "T" | pref-delete KEY | remote KEY "VALUE"
//   clock "YYYY-MM-DD HH:MM:SS" | clock +SECONDS | clock -SECONDS
//   launch | load-scene SCENE | wait SECONDS | wait-until-scene SCENE [TIMEOUT] | wait-rest [TIMEOUT]
//   walk-to-menu   (from the road to the main menu, through the privacy notice and the panels of a
//                   first visit)   walk-to-levels   (from the main menu through Play, the free ball,
//                   the first mode and the first ground to the level list; menu_walk.h)
//   click BINDING | call BINDING | shoot HEADING POWER | press X Y | drag X Y | release
//   type OBJECT "TEXT"
//   expect-scene SCENE | expect-active OBJECT true|false | expect-text OBJECT "TEXT"
//   expect-status None|Playing|Failed|Complete|pause | expect-level INDEX
//   expect-pref-int KEY N | expect-pref-text KEY "T" | expect-pref-absent KEY
//   expect-event NAME | expect-no-event NAME | expect-event-count NAME N
//   expect-log TEXT | expect-log-count TEXT N
//   network on|off (device reachability; a session starts online)
//   ads fill|nofill (every later ad load of the three ad services fills or fails)
//   app-state background|foreground (the app leaves or comes back to the foreground)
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

namespace scenes::scenario {

enum class Op {
  pref_int, pref_text, pref_delete,
  remote, network, ads, app_state,
  clock_set, clock_move,
  launch, load_scene, walk_to_menu, walk_to_levels,
  wait, wait_until_scene, wait_rest,
  play_level,
  click, call, shoot, press, drag, release, type,
  expect_scene, expect_active, expect_text, expect_status, expect_level,
  expect_pref_int, expect_pref_text, expect_pref_absent,
  expect_event, expect_no_event, expect_event_count,
  expect_log, expect_log_count,
  expect_ad_count, expect_pending_reports,
};

// The command word as scripts spell it ("expect-pref-int").
const char* op_name(Op op);
bool is_expectation(Op op);

struct Command {
  int line = 0;
  Op op{};
  std::string source;  // the line as written, without its comment, trimmed
  // Which of these a command uses follows from its op (see script.cpp's table).
  std::string name;         // key, scene, object, event name, log text
  std::string text;         // a quoted value
  std::int64_t integer = 0; // N, INDEX, a scene index (when scene_is_index), MIN, AT_MOST
  std::int64_t integer2 = 0; // MAX
  bool scene_is_index = false;
  double number = 0;        // seconds, heading, x
  double number2 = 0;       // power, y
  std::optional<double> timeout;
  bool flag = false;        // true|false, on|off, fill|nofill, foreground|background
  platform::Binding binding;
  std::optional<game::GameStatus> status;
  platform::AdFormat ad_format{};
  platform::AdEvent ad_event{};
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

}  // namespace scenes::scenario
