#include "scenes/scenario/script.h"

#include "platform/device/data_file.h"
#include "platform/device/date_time.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace scenes::scenario {

namespace {

// One row ties an op to its word in scripts and to the usage text in error messages. An empty
// usage means that the command takes no arguments, and Args::count words its message by that.
struct OpInfo {
  Op op;
  const char* word;
  const char* usage;  // the arguments, as the error messages show them
};

// Searched from the front by word and by op. The two clock rows share a word, so a search by word
// finds clock_set, and parse_command then picks the op from the argument. The "expect-" prefix is
// more than a name: is_expectation reads it to decide whether a command checks or acts. An op
// without a row here cannot be written in a script.
constexpr std::array kOps = {
    OpInfo{Op::pref_int, "pref-int", "KEY N"},
    OpInfo{Op::pref_text, "pref-text", "KEY \"TEXT\""},
    OpInfo{Op::pref_delete, "pref-delete", "KEY"},
    OpInfo{Op::remote, "remote", "KEY \"VALUE\""},
    OpInfo{Op::network, "network", "on|off"},
    OpInfo{Op::ads, "ads", "fill|nofill"},
    OpInfo{Op::app_state, "app-state", "background|foreground"},
    OpInfo{Op::clock_set, "clock", "\"YYYY-MM-DD HH:MM:SS\" | +SECONDS"},
    OpInfo{Op::clock_move, "clock", "\"YYYY-MM-DD HH:MM:SS\" | +SECONDS"},
    OpInfo{Op::launch, "launch", ""},
    OpInfo{Op::load_scene, "load-scene", "NAME|INDEX"},
    OpInfo{Op::walk_to_menu, "walk-to-menu", ""},
    OpInfo{Op::walk_to_levels, "walk-to-levels", ""},
    OpInfo{Op::wait, "wait", "SECONDS"},
    OpInfo{Op::wait_until_scene, "wait-until-scene", "NAME [TIMEOUT]"},
    OpInfo{Op::wait_rest, "wait-rest", "[TIMEOUT]"},
    OpInfo{Op::play_level, "play-level", "INDEX"},
    OpInfo{Op::click, "click", "Component.operation(args)"},
    OpInfo{Op::call, "call", "Component.operation(args)"},
    OpInfo{Op::shoot, "shoot", "HEADING POWER"},
    OpInfo{Op::press, "press", "X Y"},
    OpInfo{Op::drag, "drag", "X Y"},
    OpInfo{Op::release, "release", ""},
    OpInfo{Op::type, "type", "OBJECT \"TEXT\""},
    OpInfo{Op::expect_scene, "expect-scene", "NAME"},
    OpInfo{Op::expect_active, "expect-active", "OBJECT true|false"},
    OpInfo{Op::expect_text, "expect-text", "OBJECT \"TEXT\""},
    OpInfo{Op::expect_status, "expect-status", "None|Playing|Failed|Complete|pause"},
    OpInfo{Op::expect_level, "expect-level", "INDEX"},
    OpInfo{Op::expect_pref_int, "expect-pref-int", "KEY N"},
    OpInfo{Op::expect_pref_text, "expect-pref-text", "KEY \"TEXT\""},
    OpInfo{Op::expect_pref_absent, "expect-pref-absent", "KEY"},
    OpInfo{Op::expect_event, "expect-event", "\"NAME\""},
    OpInfo{Op::expect_no_event, "expect-no-event", "\"NAME\""},
    OpInfo{Op::expect_event_count, "expect-event-count", "\"NAME\" N"},
    OpInfo{Op::expect_log, "expect-log", "\"TEXT\""},
    OpInfo{Op::expect_log_count, "expect-log-count", "\"TEXT\" N"},
    OpInfo{Op::expect_ad_count, "expect-ad-count", "FORMAT EVENT MIN MAX"},
    OpInfo{Op::expect_pending_reports, "expect-pending-reports", "AT_MOST"},
};

// The words a script names the mediation service's formats and reports by.
constexpr std::array<std::pair<const char*, platform::AdFormat>, 5> kAdFormats = {{
    {"interstitial", platform::AdFormat::interstitial},
    {"rewarded", platform::AdFormat::rewarded},
    {"app-open", platform::AdFormat::app_open},
    {"banner", platform::AdFormat::banner},
    {"mrec", platform::AdFormat::mrec},
}};
// The order of these rows is the order in which the error message lists the words.
constexpr std::array<std::pair<const char*, platform::AdEvent>, 8> kAdEvents = {{
    {"loaded", platform::AdEvent::loaded},
    {"load-failed", platform::AdEvent::load_failed},
    {"displayed", platform::AdEvent::displayed},
    {"display-failed", platform::AdEvent::display_failed},
    {"clicked", platform::AdEvent::clicked},
    {"hidden", platform::AdEvent::hidden},
    {"revenue-paid", platform::AdEvent::revenue_paid},
    {"received-reward", platform::AdEvent::received_reward},
}};

// Joins the first halves of the pairs for an error message. For the formats this gives
// "interstitial, rewarded, app-open, banner, mrec".
template <class Table>
std::string words_of(const Table& table) {
  std::string out;
  for (const auto& [word, value] : table) out += (out.empty() ? "" : ", ") + std::string(word);
  return out;
}

// An op without a row falls back to the first one, so the returned reference is valid in any case.
// It points into the constant table, which is why Args can hold on to it.
const OpInfo& info(Op op) {
  for (const auto& i : kOps)
    if (i.op == op) return i;
  return kOps.front();
}

// The quotes are gone from the value, so the flag is what tells the text "5" from the number 5 and
// the scene name "1" from the index 1.
struct Token {
  std::string value;
  bool quoted = false;
};

// The carriage return counts as a blank, so scripts with Windows line ends parse like the others:
// the one left before each line break is trimmed away.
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
      // The character after a backslash is skipped, so an escaped quote does not end the text. In
      // "a \" # b" the # is still inside the quotes and stays. Outside quotes, a#b stays whole
      // too, since no blank comes before the #.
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

// Carries a message from deep inside the parsing of a line up to parse_line, which catches it. It
// does not derive from std::exception, so a handler for that type would miss it.
class ParseError {
 public:
  explicit ParseError(std::string m) : message(std::move(m)) {}
  std::string message;
};

// Splits the arguments at blanks, where a quoted text is one token with its escapes resolved. The
// rest Name "Al B" gives the word Name and the quoted text Al B. An empty pair of quotes gives a
// token with an empty value, so it still counts as an argument.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (is_space(s[i])) {
      ++i;
      continue;
    }
    Token t;
    if (s[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        const char c = s[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          t.value += c;
          continue;
        }
        // A backslash at the very end has nothing to escape. Leaving the loop here, with closed
        // still false, reports the text as unterminated.
        if (i >= s.size()) break;
        const char e = s[i++];
        if (e == 'n') t.value += '\n';
        else if (e == '"' || e == '\\') t.value += e;
        else throw ParseError(fmt::format("unknown escape \\{} in a text (known: \\n, \\\", \\\\)", e));
      }
      if (!closed) throw ParseError("unterminated text: a closing double quote is missing");
      // Without this check, "a"b would quietly become two arguments.
      if (i < s.size() && !is_space(s[i])) throw ParseError("expected a blank after the closing double quote");
    } else {
      while (i < s.size() && !is_space(s[i])) {
        if (s[i] == '"') throw ParseError("a double quote inside a word: put the whole text in double quotes");
        t.value += s[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Puts the quotes back for error messages, so a number refused because it was quoted is shown with
// its quotes.
std::string shown(const Token& t) { return t.quoted ? script_text(t.value) : t.value; }

// Checked access to the tokens of one command. Only count looks at how many there are. The other
// methods index without a check, so count has to come first, and an optional argument needs a look
// at size before it is read.
class Args {
 public:
  Args(const OpInfo& op, std::vector<Token> tokens) : op_(op), tokens_(std::move(tokens)) {}

  void count(std::size_t min, std::size_t max) const {
    if (tokens_.size() >= min && tokens_.size() <= max) return;
    if (*op_.usage == '\0')
      throw ParseError(fmt::format("{} takes no arguments, found {}", op_.word, tokens_.size()));
    throw ParseError(fmt::format("{} takes {}, found {} argument{}", op_.word, op_.usage, tokens_.size(),
                                 tokens_.size() == 1 ? "" : "s"));
  }
  std::size_t size() const { return tokens_.size(); }
  const Token& at(std::size_t i) const { return tokens_[i]; }

  // A key, name or object: a word or a quoted text, not empty.
  std::string name(std::size_t i, const char* what) const {
    const Token& t = tokens_[i];
    if (t.value.empty()) throw ParseError(fmt::format("{}: {} is empty", op_.word, what));
    return t.value;
  }
  std::string text(std::size_t i, const char* what) const {
    const Token& t = tokens_[i];
    if (!t.quoted) throw ParseError(fmt::format("{}: {} must be in double quotes, found {}", op_.word, what, t.value));
    return t.value;
  }
  std::int64_t integer(std::size_t i, const char* what, std::int64_t min, std::int64_t max) const {
    const Token& t = tokens_[i];
    std::int64_t v = 0;
    const char* b = t.value.data();
    const char* e = b + t.value.size();
    // A leading + is allowed, but not in front of a sign ("+-5").
    if (!t.quoted && !t.value.empty() && *b == '+' && (t.value.size() == 1 || b[1] != '-')) ++b;
    // from_chars does not accept a leading +, which is why it was stepped over above. It also
    // stops at the first character that does not fit, so the test p != e is needed to refuse "5x",
    // which would otherwise read as 5. A number too big for 64 bits comes back as an error code.
    const auto [p, ec] = std::from_chars(b, e, v);
    if (t.quoted || ec != std::errc() || p != e || v < min || v > max)
      throw ParseError(fmt::format("{}: {} must be an integer from {} to {}, found {}", op_.word, what, min, max, shown(t)));
    return v;
  }
  double number(std::size_t i, const char* what, double min, double max, bool min_open = false) const {
    const Token& t = tokens_[i];
    double v = 0;
    const char* b = t.value.data();
    const char* e = b + t.value.size();
    // A leading + is allowed, but not in front of a sign ("+-5").
    if (!t.quoted && !t.value.empty() && *b == '+' && (t.value.size() == 1 || b[1] != '-')) ++b;
    const auto [p, ec] = std::from_chars(b, e, v);
    // With min_open the lower limit itself is refused: a wait of 0 seconds is an error, while a
    // shot with power 0 passes. A NaN is neither below nor above a limit and would pass both
    // tests, and from_chars does read "nan" and "inf", so isfinite below has to catch them.
    const bool low = min_open ? v <= min : v < min;
    if (t.quoted || ec != std::errc() || p != e || !std::isfinite(v) || low || v > max) {
      const std::string range =
          min_open ? fmt::format("above {} and at most {}", min, max) : fmt::format("from {} to {}", min, max);
      throw ParseError(fmt::format("{}: {} must be a number {}, found {}", op_.word, what, range, shown(t)));
    }
    return v;
  }
  // Gives true for the first word and false for the second. The words must be unquoted and are
  // case-sensitive, so On is refused where on is expected.
  bool choice(std::size_t i, const char* yes, const char* no) const {
    const Token& t = tokens_[i];
    if (!t.quoted && t.value == yes) return true;
    if (!t.quoted && t.value == no) return false;
    throw ParseError(fmt::format("{}: expected {} or {}, found {}", op_.word, yes, no, shown(t)));
  }

 private:
  const OpInfo& op_;
  std::vector<Token> tokens_;
};

// One day, the longest that a single wait or timeout may last.
constexpr double kMaxSeconds = 24 * 3600.0;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// An unquoted word that starts with a digit must be an index as a whole: 3 is index 3, and 3rd is
// refused instead of being taken as a name. A scene whose name starts with a digit has to be
// quoted. The name is filled in both cases, but the runner goes by the flag.
void scene(Command& c, const Args& a, std::size_t i) {
  const Token& t = a.at(i);
  if (t.value.empty()) throw ParseError(fmt::format("{}: the scene name is empty", op_name(c.op)));
  if (!t.quoted && !t.value.empty() && std::isdigit(static_cast<unsigned char>(t.value.front()))) {
    c.integer = a.integer(i, "the scene index", 0, 1000);
    c.scene_is_index = true;
  }
  c.name = t.value;
}

// Takes the untouched rest of the line instead of tokens, because blanks and quotes belong to the
// binding's own syntax.
void parse_binding_into(Command& c, std::string_view rest) {
  if (rest.empty()) throw ParseError(fmt::format("{} takes Component.operation(args), found nothing", op_name(c.op)));
  // Bindings know \" and \\ in their texts; a script's \n is turned into the line break here.
  std::string text;
  bool in_quote = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char ch = rest[i];
    if (in_quote && ch == '\\' && i + 1 < rest.size()) {
      const char e = rest[++i];
      if (e == 'n') text += '\n';
      else if (e == '"' || e == '\\') text += {'\\', e};
      else throw ParseError(fmt::format("unknown escape \\{} in a text (known: \\n, \\\", \\\\)", e));
      continue;
    }
    if (ch == '"') in_quote = !in_quote;
    text += ch;
  }
  std::string why;
  auto b = platform::parse_binding(text, &why);
  // The message shows the text as the script has it, not the converted one, so it can be found in
  // the script and a line break does not split the message.
  if (!b) throw ParseError(fmt::format("{}: '{}' is not Component.operation(args): {}", op_name(c.op), rest, why));
  c.binding = std::move(*b);
}

Command parse_command(std::string_view word, std::string_view rest, int line) {
  const OpInfo* found = nullptr;
  // The first row with the word wins, so "clock" starts out as clock_set. The comparison is exact,
  // including upper and lower case.
  for (const auto& i : kOps)
    if (word == i.word) {
      found = &i;
      break;
    }
  if (!found) throw ParseError(fmt::format("unknown command \"{}\"", word));
  Command c;
  c.line = line;
  c.op = found->op;

  // Has to come before tokenizing: in Component.operation("text") a quote stands inside a word,
  // which tokenize refuses.
  if (c.op == Op::click || c.op == Op::call) {
    parse_binding_into(c, rest);
    return c;
  }
  const Args a(*found, tokenize(rest));
  // Each case checks the number of arguments first and reads them after that, because the readers
  // do not check the index. The fields a case leaves alone keep their defaults.
  switch (c.op) {
    case Op::pref_int:
    case Op::expect_pref_int:
      a.count(2, 2);
      c.name = a.name(0, "the key");
      c.integer = a.integer(1, "N", kInt32Min, kInt32Max);
      break;
    case Op::pref_text:
    case Op::expect_pref_text:
      a.count(2, 2);
      c.name = a.name(0, "the key");
      c.text = a.text(1, "the text");
      break;
    case Op::pref_delete:
    case Op::expect_pref_absent:
      a.count(1, 1);
      c.name = a.name(0, "the key");
      break;
    case Op::remote:
      a.count(2, 2);
      c.name = a.name(0, "the key");
      c.text = a.text(1, "the value");
      break;
    case Op::network:
      a.count(1, 1);
      c.flag = a.choice(0, "on", "off");
      break;
    case Op::ads:
      a.count(1, 1);
      c.flag = a.choice(0, "fill", "nofill");
      break;
    case Op::app_state:
      a.count(1, 1);
      // The first word given to choice becomes true, so true means foreground here, as it means on
      // for the network and fill for ads.
      c.flag = a.choice(0, "foreground", "background");
      break;
    case Op::clock_set:
    // The argument decides the op, whichever clock row was found: quotes mean a date to set, a
    // sign means a move. So +90 moves the clock 90 seconds ahead and -90 moves it back, while a
    // bare 90 is refused, since it could be meant either way.
    case Op::clock_move: {
      a.count(1, 1);
      const Token& t = a.at(0);
      if (t.quoted) {
        c.op = Op::clock_set;
        c.text = t.value;
        // checked here so a bad date stops the script before it runs
        if (!platform::parse_iso(t.value))
          throw ParseError(fmt::format("clock: expected a real date as \"YYYY-MM-DD HH:MM:SS\", found {}", shown(t)));
      } else if (!t.value.empty() && (t.value.front() == '+' || t.value.front() == '-')) {
        c.op = Op::clock_move;
        // The move is limited to 100 years of 365 days in either direction, which is 3153600000
        // seconds.
        c.number = a.number(0, "the move", -100 * 365 * 86400.0, 100 * 365 * 86400.0);
      } else {
        throw ParseError(fmt::format("clock: expected \"YYYY-MM-DD HH:MM:SS\" or +SECONDS, found {}", shown(t)));
      }
      break;
    }
    case Op::launch:
    case Op::walk_to_menu:
    case Op::walk_to_levels:
    case Op::release:
      a.count(0, 0);
      break;
    case Op::load_scene:
    case Op::expect_scene:
      a.count(1, 1);
      scene(c, a, 0);
      break;
    case Op::wait:
      a.count(1, 1);
      c.number = a.number(0, "SECONDS", 0, kMaxSeconds, true);
      break;
    case Op::wait_until_scene:
      a.count(1, 2);
      scene(c, a, 0);
      // Left empty when the line has no timeout, and the runner then fills in the default. An
      // explicit 0 is refused, so it cannot be mistaken for "no limit".
      if (a.size() == 2) c.timeout = a.number(1, "TIMEOUT", 0, kMaxSeconds, true);
      break;
    case Op::wait_rest:
      a.count(0, 1);
      if (a.size() == 1) c.timeout = a.number(0, "TIMEOUT", 0, kMaxSeconds, true);
      break;
    case Op::shoot:
      a.count(2, 2);
      c.number = a.number(0, "HEADING", -3600, 3600);
      c.number2 = a.number(1, "POWER", 0, 1);  // 0: a tap on the ball, which still counts as a shot
      break;
    case Op::press:
    case Op::drag:
      a.count(2, 2);
      c.number = a.number(0, "X", -1e5, 1e5);
      c.number2 = a.number(1, "Y", -1e5, 1e5);
      break;
    case Op::type:
      a.count(2, 2);
      c.name = a.name(0, "the object");
      c.text = a.text(1, "the text");
      break;
    case Op::expect_active:
      a.count(2, 2);
      c.name = a.name(0, "the object");
      c.flag = a.choice(1, "true", "false");
      break;
    case Op::expect_text:
      a.count(2, 2);
      c.name = a.name(0, "the object");
      c.text = a.text(1, "the text");
      break;
    case Op::expect_status: {
      a.count(1, 1);
      const Token& t = a.at(0);
      // A quoted word is refused even if it spells a status, as with the other fixed words. The
      // word is also kept as the name, which the runner uses in its messages.
      c.status = t.quoted ? std::nullopt : game::parse_status(t.value);
      if (!c.status)
        throw ParseError(fmt::format("expect-status: expected None, Playing, Failed, Complete or pause, found {}", shown(t)));
      c.name = t.value;
      break;
    }
    case Op::play_level:
    case Op::expect_level:
      a.count(1, 1);
      // Just held to 32 bits here. Whether a level with this index exists is checked when
      // play-level runs, since the parser does not read the level list.
      c.integer = a.integer(0, "INDEX", kInt32Min, kInt32Max);
      break;
    case Op::expect_event:
    case Op::expect_no_event:
    case Op::expect_log:
      a.count(1, 1);
      c.name = a.name(0, c.op == Op::expect_log ? "the text" : "the event name");
      break;
    case Op::expect_event_count:
    case Op::expect_log_count:
      a.count(2, 2);
      c.name = a.name(0, c.op == Op::expect_log_count ? "the text" : "the event name");
      c.integer = a.integer(1, "N", 0, kInt32Max);
      break;
    case Op::expect_ad_count: {
      a.count(4, 4);
      // The words are kept next to the enum values found below, because the runner's message
      // repeats them as the script wrote them.
      c.name = a.name(0, "FORMAT");
      c.text = a.name(1, "EVENT");
      const auto* f = std::find_if(kAdFormats.begin(), kAdFormats.end(), [&](const auto& p) { return c.name == p.first; });
      if (f == kAdFormats.end())
        throw ParseError(fmt::format("expect-ad-count: FORMAT must be one of {}, found {}", words_of(kAdFormats), c.name));
      const auto* ev = std::find_if(kAdEvents.begin(), kAdEvents.end(), [&](const auto& p) { return c.text == p.first; });
      if (ev == kAdEvents.end())
        throw ParseError(fmt::format("expect-ad-count: EVENT must be one of {}, found {}", words_of(kAdEvents), c.text));
      c.ad_format = f->second;
      c.ad_event = ev->second;
      c.integer = a.integer(2, "MIN", 0, kInt32Max);
      // MIN is the lower limit for MAX, so a range that no count could fulfil is refused: after
      // MIN 2, a MAX of 1 is an error, while 2 asks for exactly two reports.
      c.integer2 = a.integer(3, "MAX", c.integer, kInt32Max);
      break;
    }
    case Op::expect_pending_reports:
      a.count(1, 1);
      c.integer = a.integer(0, "AT_MOST", 0, kInt32Max);
      break;
    // Already returned above. They are listed because the switch has no default.
    case Op::click:
    case Op::call:
      break;
  }
  return c;
}

}  // namespace

const char* op_name(Op op) { return info(op).word; }

// Goes by the word in the table, not by a list of ops, so a new expectation needs just a word with
// this prefix to be treated as one, and an action must not have it.
bool is_expectation(Op op) { return std::string_view(op_name(op)).starts_with("expect-"); }

// The reverse of what tokenize does with a quoted text: a line break, a quote and a backslash are
// written as escapes, so the result can be pasted into a script and reads back as the same text.
// Other characters, a tab for example, pass unchanged.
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

// Has three results: a command, an error, or neither for a line that is blank or holds just a
// comment. The line number is only stored and does not affect the parsing.
LineResult parse_line(std::string_view line, int line_number) {
  const std::string_view body = trim(strip_comment(line));
  if (body.empty()) return {};
  std::size_t end = 0;
  while (end < body.size() && !is_space(body[end])) ++end;
  try {
    Command c = parse_command(body.substr(0, end), trim(body.substr(end)), line_number);
    // The source is the line without its comment and outer blanks, and this is what failure
    // messages show.
    c.source = std::string(body);
    return {std::move(c), std::nullopt};
  } catch (const ParseError& e) {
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

}  // namespace scenes::scenario
