#include "harness/script.h"

#include "harness/commands.h"
#include "platform/device/data_file.h"

#include <fmt/format.h>

#include <algorithm>

namespace harness {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// A `#` at the start or after a blank, outside quotes, starts a comment.
std::string_view strip_comment(std::string_view line) {
  bool in_quote = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_quote) {
      if (c == '\\') ++i;
      else if (c == '"') in_quote = false;
    } else if (c == '"') {
      in_quote = true;
    } else if (c == '#' && (i == 0 || is_space(line[i - 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

}  // namespace

std::string_view Command::word() const { return info ? info->word : std::string_view(); }

bool Command::expectation() const { return info && info->check; }

std::string script_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out + "\"";
}

LineResult parse_line(std::string_view line, int line_number) {
  const std::string_view body = trim(strip_comment(line));
  if (body.empty()) return {};
  std::size_t end = 0;
  while (end < body.size() && !is_space(body[end])) ++end;
  try {
    Command c = parse_command(body.substr(0, end), trim(body.substr(end)), line_number);
    c.source = std::string(body);
    return {std::move(c), std::nullopt};
  } catch (const ScriptError& e) {
    return {std::nullopt, e.message};
  }
}

namespace {

// The faults of the text as a whole, seen before its lines are read. A byte-order mark that an
// editor put in front is skipped. A NUL byte means a file that is no text (a recording or a binary
// named by mistake): said as such, once, rather than as a bad command on some line.
std::optional<SyntaxError> check_whole_text(std::string_view& text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  const std::string_view before = text.substr(0, nul);
  const auto line = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = nul - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return SyntaxError{line, fmt::format("a NUL byte at column {}: a script is text, this file is not", column)};
}

}  // namespace

Script parse_script(std::string_view text) {
  Script script;
  if (auto fault = check_whole_text(text)) {
    script.errors.push_back(std::move(*fault));
    return script;
  }
  int line_number = 0;
  while (!text.empty() || line_number == 0) {
    ++line_number;
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    LineResult r = parse_line(line, line_number);
    if (r.error) script.errors.push_back({line_number, std::move(*r.error)});
    else if (r.command) script.commands.push_back(std::move(*r.command));
    if (text.empty()) break;
  }
  // A script that runs nothing would pass while checking nothing.
  if (script.commands.empty() && script.errors.empty())
    script.errors.push_back({1, "no commands: the script is empty (or only comments)"});
  return script;
}

Script read_script(const std::filesystem::path& file) {
  std::string why;
  const auto text = platform::read_file_within(file, kScriptFileBound, &why);
  if (!text) {
    Script s;
    s.errors.push_back({0, fmt::format("cannot read the script {}", why)});
    return s;
  }
  return parse_script(*text);
}

}  // namespace harness
