// A scenario script's text: the parser reports every bad line in line order and never throws; a
// command reads the same again from the line it keeps as its source, and a text written the way
// scripts quote it reads back as that text.
#include "fuzz_check.h"
#include "harness/script.h"
#include "targets.h"

#include <fmt/format.h>

#include <algorithm>

namespace fuzz {

namespace {

using harness::Command;

bool same_binding(const platform::Binding& a, const platform::Binding& b) {
  return a.component == b.component && a.operation == b.operation && a.args.size() == b.args.size() &&
         std::equal(a.args.begin(), a.args.end(), b.args.begin(), same_value);
}

bool same_command(const Command& a, const Command& b) {
  return a.line == b.line && a.info == b.info && a.source == b.source && a.name == b.name && a.text == b.text &&
         a.integer == b.integer && a.scene_is_index == b.scene_is_index && a.number == b.number &&
         a.number2 == b.number2 && a.timeout == b.timeout && a.flag == b.flag && a.status == b.status &&
         same_binding(a.binding, b.binding);
}

// The text as a quoted value of a command reads back unchanged.
void require_quoted_round_trip(std::string_view text) {
  const std::string line = "pref-text key " + harness::script_text(text);
  const auto r = harness::parse_line(line);
  require(r.command.has_value(), fmt::format("a quoted text does not read back: {} ({})", line, r.error.value_or("")));
  require(r.command->text == text, fmt::format("a quoted text reads back as another: {}", line));
}

}  // namespace

void scenario_script(std::string_view input) {
  quiet();
  const auto script = harness::parse_script(input);
  const int lines = static_cast<int>(std::count(input.begin(), input.end(), '\n')) + 1;

  int last = 0;
  for (const auto& e : script.errors) {
    require(e.line > last && e.line <= lines, fmt::format("an error on line {} after line {}, of {}", e.line, last, lines));
    require(!e.message.empty(), fmt::format("an error without a message on line {}", e.line));
    last = e.line;
  }
  last = 0;
  for (const auto& c : script.commands) {
    require(c.line > last && c.line <= lines, fmt::format("a command on line {} after line {}, of {}", c.line, last, lines));
    last = c.line;
    const auto again = harness::parse_line(c.source, c.line);
    require(again.command && same_command(*again.command, c),
            fmt::format("line {} reads otherwise from its own source: {}", c.line, c.source));
    if (!c.text.empty()) require_quoted_round_trip(c.text);
  }
  require_quoted_round_trip(input);
}

}  // namespace fuzz

MINIGOLF_FUZZ_TARGET(fuzz::scenario_script)
