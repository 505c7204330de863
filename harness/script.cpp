#include "harness/script.h"

#include "harness/commands.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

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

Script parse_script(std::string_view text) {
  Script script;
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
  return script;
}

Script read_script(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Script s;
    s.errors.push_back({0, fmt::format("cannot read the script {}", file.string())});
    return s;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse_script(text.str());
}

}  // namespace harness
