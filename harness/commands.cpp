#include "harness/commands.h"

#include "harness/menu_walk.h"
#include "harness/solution_replay.h"
#include "platform/device/date_time.h"
#include "platform/device/log.h"
#include "platform/engine/main_thread.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/secondary_ad_network.h"
#include "platform/store/store.h"
#include "scenes/levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace harness {

namespace {

// The words a script names the mediation service's formats and reports by.
constexpr std::array<std::pair<const char*, platform::AdFormat>, 5> kAdFormats = {{
    {"interstitial", platform::AdFormat::interstitial},
    {"rewarded", platform::AdFormat::rewarded},
    {"app-open", platform::AdFormat::app_open},
    {"banner", platform::AdFormat::banner},
    {"mrec", platform::AdFormat::mrec},
}};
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

template <class Table>
std::string words_of(const Table& table) {
  std::string out;
  for (const auto& [word, value] : table) out += (out.empty() ? "" : ", ") + std::string(word);
  return out;
}

struct Token {
  std::string value;
  bool quoted = false;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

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
        if (i >= s.size()) break;
        const char e = s[i++];
        if (e == 'n') t.value += '\n';
        else if (e == '"' || e == '\\') t.value += e;
        else throw ScriptError{fmt::format("unknown escape \\{} in a text (known: \\n, \\\", \\\\)", e)};
      }
      if (!closed) throw ScriptError{"unterminated text: a closing double quote is missing"};
      if (i < s.size() && !is_space(s[i])) throw ScriptError{"expected a blank after the closing double quote"};
    } else {
      while (i < s.size() && !is_space(s[i])) {
        if (s[i] == '"') throw ScriptError{"a double quote inside a word: put the whole text in double quotes"};
        t.value += s[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::string shown(const Token& t) { return t.quoted ? script_text(t.value) : t.value; }

}  // namespace

class CommandArgs {
 public:
  CommandArgs(const CommandInfo& op, std::vector<Token> tokens) : op_(op), tokens_(std::move(tokens)) {}

  void count(std::size_t min, std::size_t max) const {
    if (tokens_.size() >= min && tokens_.size() <= max) return;
    if (op_.usage.empty())
      throw ScriptError{fmt::format("{} takes no arguments, found {}", op_.word, tokens_.size())};
    throw ScriptError{fmt::format("{} takes {}, found {} argument{}", op_.word, op_.usage, tokens_.size(),
                                 tokens_.size() == 1 ? "" : "s")};
  }
  std::size_t size() const { return tokens_.size(); }
  const Token& at(std::size_t i) const { return tokens_[i]; }

  // A key, name or object: a word or a quoted text, not empty.
  std::string name(std::size_t i, const char* what) const {
    const Token& t = tokens_[i];
    if (t.value.empty()) throw ScriptError{fmt::format("{}: {} is empty", op_.word, what)};
    return t.value;
  }
  std::string text(std::size_t i, const char* what) const {
    const Token& t = tokens_[i];
    if (!t.quoted) throw ScriptError{fmt::format("{}: {} must be in double quotes, found {}", op_.word, what, t.value)};
    return t.value;
  }
  std::int64_t integer(std::size_t i, const char* what, std::int64_t min, std::int64_t max) const {
    const Token& t = tokens_[i];
    std::int64_t v = 0;
    const char* b = t.value.data();
    const char* e = b + t.value.size();
    // A leading + is allowed, but not in front of a sign ("+-5").
    if (!t.quoted && !t.value.empty() && *b == '+' && (t.value.size() == 1 || b[1] != '-')) ++b;
    const auto [p, ec] = std::from_chars(b, e, v);
    if (t.quoted || ec != std::errc() || p != e || v < min || v > max)
      throw ScriptError{fmt::format("{}: {} must be an integer from {} to {}, found {}", op_.word, what, min, max, shown(t))};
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
    const bool low = min_open ? v <= min : v < min;
    if (t.quoted || ec != std::errc() || p != e || !std::isfinite(v) || low || v > max) {
      const std::string range =
          min_open ? fmt::format("above {} and at most {}", min, max) : fmt::format("from {} to {}", min, max);
      throw ScriptError{fmt::format("{}: {} must be a number {}, found {}", op_.word, what, range, shown(t))};
    }
    return v;
  }
  bool choice(std::size_t i, const char* yes, const char* no) const {
    const Token& t = tokens_[i];
    if (!t.quoted && t.value == yes) return true;
    if (!t.quoted && t.value == no) return false;
    throw ScriptError{fmt::format("{}: expected {} or {}, found {}", op_.word, yes, no, shown(t))};
  }

 private:
  const CommandInfo& op_;
  std::vector<Token> tokens_;
};

namespace {

constexpr double kMaxSeconds = 24 * 3600.0;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

void scene(Command& c, const CommandArgs& a, std::size_t i) {
  const Token& t = a.at(i);
  if (t.value.empty()) throw ScriptError{fmt::format("{}: the scene name is empty", c.word())};
  if (!t.quoted && !t.value.empty() && std::isdigit(static_cast<unsigned char>(t.value.front()))) {
    c.integer = a.integer(i, "the scene index", 0, 1000);
    c.scene_is_index = true;
  }
  c.name = t.value;
}

void parse_binding_into(Command& c, std::string_view rest) {
  if (rest.empty()) throw ScriptError{fmt::format("{} takes Component.operation(args), found nothing", c.word())};
  // Bindings know \" and \\ in their texts; a script's \n is turned into the line break here.
  std::string text;
  bool in_quote = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char ch = rest[i];
    if (in_quote && ch == '\\' && i + 1 < rest.size()) {
      const char e = rest[++i];
      if (e == 'n') text += '\n';
      else if (e == '"' || e == '\\') text += {'\\', e};
      else throw ScriptError{fmt::format("unknown escape \\{} in a text (known: \\n, \\\", \\\\)", e)};
      continue;
    }
    if (ch == '"') in_quote = !in_quote;
    text += ch;
  }
  std::string why;
  auto b = platform::parse_binding(text, &why);
  if (!b) throw ScriptError{fmt::format("{}: '{}' is not Component.operation(args): {}", c.word(), rest, why)};
  c.binding = std::move(*b);
}

std::string pref_shown(const Session& s, std::string_view key) {
  const platform::Store& store = s.store();
  if (!store.has(key)) return "absent";
  for (const auto& e : store.entries())
    if (e.key == key) {
      if (const auto* i = std::get_if<std::int32_t>(&e.value)) return std::to_string(*i);
      return "text " + script_text(std::get<std::string>(e.value));
    }
  return "absent";
}

// The last few event names, so a missing one can be told from a misspelt one.
std::string recent_events(const Session& s) {
  const auto& events = s.analytics().events();
  if (events.empty()) return "no events at all";
  constexpr std::size_t kShown = 8;
  std::string out;
  const std::size_t from = events.size() > kShown ? events.size() - kShown : 0;
  for (std::size_t i = from; i < events.size(); ++i) out += (out.empty() ? "" : ", ") + script_text(events[i].name);
  return fmt::format("{} event{} so far{}: {}", events.size(), events.size() == 1 ? "" : "s",
                     from ? ", the last" : "", out);
}

std::string times(std::size_t n) { return n == 1 ? "once" : fmt::format("{} times", n); }

// What an expectation found when it did not hold; nothing when it held.
struct PendingReports {
  std::size_t mediation = 0, network = 0, secondary = 0, main_thread = 0;
  std::size_t total() const { return mediation + network + secondary + main_thread; }
};

// What the outside services still owe the game: it should stay small however long a session runs.
PendingReports pending_reports(platform::Engine& e) {
  return {platform::AdMediation::of(e).pending_reports(), platform::AdNetwork::of(e).pending_reports(),
          platform::SecondaryAdNetwork::of(e).pending_reports(), platform::MainThread::of(e).pending()};
}

// From the level list: the level's recorded way round, shot for shot, until it is complete.
Step play_level(Session& s, std::int64_t index) {
  static const std::vector<scenes::LevelFile> files = scenes::read_level_files();
  if (index < 0 || index >= static_cast<std::int64_t>(files.size()))
    return Step::fail(fmt::format("no level {} (levels 0 to {})", index, files.size() - 1));
  const scenes::LevelFile& file = files[static_cast<std::size_t>(index)];
  if (file.solution.empty()) return Step::fail(fmt::format("level {} has no recorded solution", index));
  // The gameplay scene opens on its level list only with no level in play.
  if (const auto st = s.status(); st && *st != game::GameStatus::None)
    return Step::fail(
        fmt::format("the level list opens only with no level in play (status {})", game::status_name(*st)));
  if (Step st = start_level(s, static_cast<int>(index)); !st) return st;
  const Replay r = play_shots(s, file.solution);
  if (!r.error.empty()) return Step::fail(fmt::format("{}", r.error));
  if (!r.complete())
    return Step::fail(fmt::format("the level did not complete after {} shot{}", r.shots,
                                  r.shots == 1 ? "" : "s"));
  return Step::done();
}

using Found = std::optional<std::string>;
const Found kHeld = std::nullopt;
Step done() { return Step::done(); }

// ---- argument shapes shared by several commands
void no_args(Command&, const CommandArgs& a) { a.count(0, 0); }
void key(Command& c, const CommandArgs& a) {
  a.count(1, 1);
  c.name = a.name(0, "the key");
}
void key_int(Command& c, const CommandArgs& a) {
  a.count(2, 2);
  c.name = a.name(0, "the key");
  c.integer = a.integer(1, "N", kInt32Min, kInt32Max);
}
void key_text(Command& c, const CommandArgs& a) {
  a.count(2, 2);
  c.name = a.name(0, "the key");
  c.text = a.text(1, "the text");
}
void object_text(Command& c, const CommandArgs& a) {
  a.count(2, 2);
  c.name = a.name(0, "the object");
  c.text = a.text(1, "the text");
}
void one_scene(Command& c, const CommandArgs& a) {
  a.count(1, 1);
  scene(c, a, 0);
}
void point(Command& c, const CommandArgs& a) {
  a.count(2, 2);
  c.number = a.number(0, "X", -1e5, 1e5);
  c.number2 = a.number(1, "Y", -1e5, 1e5);
}
void index(Command& c, const CommandArgs& a) {
  a.count(1, 1);
  c.integer = a.integer(0, "INDEX", kInt32Min, kInt32Max);
}
// A quoted name (what the refusal calls it), and with Counted a count N after it.
template <const char* What, bool Counted>
void named(Command& c, const CommandArgs& a) {
  a.count(Counted ? 2 : 1, Counted ? 2 : 1);
  c.name = a.name(0, What);
  if (Counted) c.integer = a.integer(1, "N", 0, kInt32Max);
}
constexpr char kEventName[] = "the event name", kLogText[] = "the text";
template <const char* Yes, const char* No>
void choice(Command& c, const CommandArgs& a) {
  a.count(1, 1);
  c.flag = a.choice(0, Yes, No);
}
constexpr char kOn[] = "on", kOff[] = "off", kFill[] = "fill", kNoFill[] = "nofill", kForeground[] = "foreground",
               kBackground[] = "background";
void binding(Command&, const CommandArgs&) {}  // the binding is read whole from the line

void clock(Command& c, const CommandArgs& a) {
  a.count(1, 1);
  const Token& t = a.at(0);
  if (t.quoted) {
    c.text = t.value;
    // checked here so a bad date stops the script before it runs
    if (!platform::parse_iso(t.value))
      throw ScriptError{fmt::format("clock: expected a real date as \"YYYY-MM-DD HH:MM:SS\", found {}", shown(t))};
  } else if (!t.value.empty() && (t.value.front() == '+' || t.value.front() == '-')) {
    c.flag = true;  // a move
    c.number = a.number(0, "the move", -100 * 365 * 86400.0, 100 * 365 * 86400.0);
  } else {
    throw ScriptError{fmt::format("clock: expected \"YYYY-MM-DD HH:MM:SS\" or +SECONDS, found {}", shown(t))};
  }
}

void ad_count(Command& c, const CommandArgs& a) {
  a.count(4, 4);
  c.name = a.name(0, "FORMAT");
  c.text = a.name(1, "EVENT");
  const auto* f = std::find_if(kAdFormats.begin(), kAdFormats.end(), [&](const auto& p) { return c.name == p.first; });
  if (f == kAdFormats.end())
    throw ScriptError{fmt::format("expect-ad-count: FORMAT must be one of {}, found {}", words_of(kAdFormats), c.name)};
  const auto* ev = std::find_if(kAdEvents.begin(), kAdEvents.end(), [&](const auto& p) { return c.text == p.first; });
  if (ev == kAdEvents.end())
    throw ScriptError{fmt::format("expect-ad-count: EVENT must be one of {}, found {}", words_of(kAdEvents), c.text)};
  c.ad_format = f->second;
  c.ad_event = ev->second;
  c.integer = a.integer(2, "MIN", 0, kInt32Max);
  c.integer2 = a.integer(3, "MAX", c.integer, kInt32Max);
}

// A scene index for wait-until-scene is turned into its name here, where the list is known.
Step wait_until_scene(Session& s, const Command& c) {
  std::string name = c.name;
  if (c.scene_is_index) {
    const auto& list = s.engine().build_list();
    if (c.integer < 0 || c.integer >= static_cast<std::int64_t>(list.size()))
      return Step::fail(fmt::format("no scene with build index {} (the build list has {})", c.integer, list.size()));
    name = list[static_cast<std::size_t>(c.integer)].name;
  }
  return s.wait_until_scene(name, c.timeout.value_or(Session::kDefaultTimeout));
}

const std::vector<CommandInfo> kCommands = {
    // ---- the saved state and the outside world, before or after launch
    {"pref-int", "KEY N", "set a saved integer", key_int,
     [](Session& s, const Command& c) { return s.set_pref_int(c.name, static_cast<std::int32_t>(c.integer)), done(); }},
    {"pref-text", "KEY \"TEXT\"", "set a saved text", key_text,
     [](Session& s, const Command& c) { return s.set_pref_text(c.name, c.text), done(); }},
    {"pref-delete", "KEY", "delete a saved key", key,
     [](Session& s, const Command& c) { return s.delete_pref(c.name), done(); }},
    {"remote", "KEY \"VALUE\"", "a remote-settings value, as after the game's fetch",
     [](Command& c, const CommandArgs& a) {
       a.count(2, 2);
       c.name = a.name(0, "the key");
       c.text = a.text(1, "the value");
     },
     [](Session& s, const Command& c) { return s.set_remote(c.name, c.text), done(); }},
    {"network", "on|off", "the device's reachability (a session starts online)", choice<kOn, kOff>,
     [](Session& s, const Command& c) { return s.set_network(c.flag), done(); }},
    {"ads", "fill|nofill", "every later ad load of the three ad services fills or fails", choice<kFill, kNoFill>,
     [](Session& s, const Command& c) { return s.set_ad_fill(c.flag), done(); }},
    {"app-state", "background|foreground", "the app leaves or comes back to the foreground",
     choice<kForeground, kBackground>, [](Session& s, const Command& c) { return s.set_app_state(c.flag), done(); }},
    {"clock", "\"YYYY-MM-DD HH:MM:SS\" | +SECONDS", "set or move the device's local clock", clock,
     [](Session& s, const Command& c) { return c.flag ? (s.move_clock(c.number), done()) : s.set_clock(c.text); }},
    // ---- scenes
    {"launch", "", "start at the first scene", no_args, [](Session& s, const Command&) { return s.launch(); }},
    {"load-scene", "NAME|INDEX", "jump to a scene (quote \"main menu\")", one_scene,
     [](Session& s, const Command& c) {
       return c.scene_is_index ? s.load_scene(static_cast<int>(c.integer)) : s.load_scene(c.name);
     }},
    {"walk-to-menu", "", "from the start-up road to the main menu, through the privacy notice and first panels",
     no_args, [](Session& s, const Command&) { return walk_to_main_menu(s); }},
    {"walk-to-levels", "", "from the main menu through Play, the free ball, a mode and a ground to the level list",
     no_args, [](Session& s, const Command&) { return walk_to_level_list(s); }},
    {"play-level", "INDEX", "from the level list: play the level's recorded solution to its end", index,
     [](Session& s, const Command& c) { return play_level(s, c.integer); }},
    // ---- time
    {"wait", "SECONDS", "run frames for that much scaled time",
     [](Command& c, const CommandArgs& a) {
       a.count(1, 1);
       c.number = a.number(0, "SECONDS", 0, kMaxSeconds, true);
     },
     [](Session& s, const Command& c) { return s.wait(c.number); }, nullptr, CommandWait::scaled_time},
    {"wait-until-scene", "NAME [TIMEOUT]", "run frames until the scene is active",
     [](Command& c, const CommandArgs& a) {
       a.count(1, 2);
       scene(c, a, 0);
       if (a.size() == 2) c.timeout = a.number(1, "TIMEOUT", 0, kMaxSeconds, true);
     },
     wait_until_scene, nullptr, CommandWait::scene},
    {"wait-rest", "[TIMEOUT]", "run frames until the ball rests after a shot",
     [](Command& c, const CommandArgs& a) {
       a.count(0, 1);
       if (a.size() == 1) c.timeout = a.number(0, "TIMEOUT", 0, kMaxSeconds, true);
     },
     [](Session& s, const Command& c) { return s.wait_rest(c.timeout.value_or(Session::kDefaultTimeout)); }, nullptr,
     CommandWait::ball_rest},
    // ---- the player's hands
    {"click", "Component.operation(args)", "press the active, interactable button bound to it", binding,
     [](Session& s, const Command& c) { return s.click(c.binding.text()); }, nullptr, CommandWait::none, true},
    {"call", "Component.operation(args)", "call a public operation of the live component, as a binding would", binding,
     [](Session& s, const Command& c) { return s.call(c.binding); }, nullptr, CommandWait::none, true},
    {"shoot", "HEADING POWER",
     "press on the ball and drag back: HEADING degrees (0 = +z, clockwise seen from above), POWER 0..1 of MaxForce",
     [](Command& c, const CommandArgs& a) {
       a.count(2, 2);
       c.number = a.number(0, "HEADING", -3600, 3600);
       c.number2 = a.number(1, "POWER", 0, 1);  // 0: a tap on the ball, which still counts as a shot
     },
     [](Session& s, const Command& c) { return s.shoot(static_cast<float>(c.number), static_cast<float>(c.number2)); }},
    {"press", "X Y", "the raw pointer down, in screen pixels from the bottom-left corner, y up", point,
     [](Session& s, const Command& c) { return s.press({static_cast<float>(c.number), static_cast<float>(c.number2)}); }},
    {"drag", "X Y", "the raw pointer moves there (pixels, as press)", point,
     [](Session& s, const Command& c) { return s.drag({static_cast<float>(c.number), static_cast<float>(c.number2)}); }},
    {"release", "", "the raw pointer goes up", no_args, [](Session& s, const Command&) { return s.release(); }},
    {"type", "OBJECT \"TEXT\"", "type into the input field OBJECT, as a player would", object_text,
     [](Session& s, const Command& c) { return s.type(c.name, c.text); }},
    // ---- expectations (OBJECT: Component.field, Component.field[i] or a scene object's name)
    {"expect-scene", "NAME", "the active scene", one_scene, nullptr,
     [](Session& s, const Command& c) -> Found {
       const bool same = c.scene_is_index ? s.engine().active_scene_index() == c.integer : s.scene() == c.name;
       if (same) return kHeld;
       return fmt::format("expected scene {}, found \"{}\" (index {})",
                          c.scene_is_index ? std::to_string(c.integer) : script_text(c.name), s.scene(),
                          s.engine().active_scene_index());
     }},
    {"expect-active", "OBJECT true|false", "the object is shown or hidden",
     [](Command& c, const CommandArgs& a) {
       a.count(2, 2);
       c.name = a.name(0, "the object");
       c.flag = a.choice(1, "true", "false");
     },
     nullptr,
     [](Session& s, const Command& c) -> Found {
       std::string why;
       const platform::Object* o = s.find(c.name, &why);
       if (!o) return why;
       if (o->active_in_hierarchy() == c.flag) return kHeld;
       if (c.flag && o->active_self()) return fmt::format("expected {} shown, found it hidden by a hidden parent", c.name);
       return fmt::format("expected {} {}, found it {}", c.name, c.flag ? "shown" : "hidden", c.flag ? "hidden" : "shown");
     }},
    {"expect-text", "OBJECT \"TEXT\"", "the text the object's Text or InputField shows", object_text, nullptr,
     [](Session& s, const Command& c) -> Found {
       std::string why;
       const auto t = s.text_of(c.name, &why);
       if (!t) return why;
       if (*t == c.text) return kHeld;
       return fmt::format("expected {} to read {}, found {}", c.name, script_text(c.text), script_text(*t));
     }},
    {"expect-status", "None|Playing|Failed|Complete|pause", "the GameManager's play state",
     [](Command& c, const CommandArgs& a) {
       a.count(1, 1);
       const Token& t = a.at(0);
       c.status = t.quoted ? std::nullopt : game::parse_status(t.value);
       if (!c.status)
         throw ScriptError{
             fmt::format("expect-status: expected None, Playing, Failed, Complete or pause, found {}", shown(t))};
       c.name = t.value;
     },
     nullptr,
     [](Session& s, const Command& c) -> Found {
       const auto st = s.status();
       if (!st) return fmt::format("expected status {}, found no GameManager", c.name);
       if (*st == *c.status) return kHeld;
       return fmt::format("expected status {}, found {}", c.name, game::status_name(*st));
     }},
    {"expect-level", "INDEX", "the level in play (0-based)", index, nullptr,
     [](Session& s, const Command& c) -> Found {
       const auto lv = s.level();
       if (!lv) return fmt::format("expected level index {}, found no GameManager", c.integer);
       if (*lv == c.integer) return kHeld;
       return fmt::format("expected level index {}, found {}", c.integer, *lv);
     }},
    {"expect-pref-int", "KEY N", "a saved integer", key_int, nullptr,
     [](Session& s, const Command& c) -> Found {
       if (s.store().has(c.name) && pref_shown(s, c.name) == std::to_string(c.integer)) return kHeld;
       return fmt::format("expected {} = {}, found {}", c.name, c.integer, pref_shown(s, c.name));
     }},
    {"expect-pref-text", "KEY \"TEXT\"", "a saved text", key_text, nullptr,
     [](Session& s, const Command& c) -> Found {
       if (pref_shown(s, c.name) == "text " + script_text(c.text)) return kHeld;
       return fmt::format("expected {} = {}, found {}", c.name, script_text(c.text), pref_shown(s, c.name));
     }},
    {"expect-pref-absent", "KEY", "no saved value for the key", key, nullptr,
     [](Session& s, const Command& c) -> Found {
       if (!s.store().has(c.name)) return kHeld;
       return fmt::format("expected {} absent, found {}", c.name, pref_shown(s, c.name));
     }},
    {"expect-event", "\"NAME\"", "an analytics event since launch, by exact name", named<kEventName, false>, nullptr,
     [](Session& s, const Command& c) -> Found {
       if (s.event_count(c.name) > 0) return kHeld;
       return fmt::format("expected event {}, found none ({})", script_text(c.name), recent_events(s));
     }},
    {"expect-no-event", "\"NAME\"", "no such analytics event since launch", named<kEventName, false>, nullptr,
     [](Session& s, const Command& c) -> Found {
       const std::size_t n = s.event_count(c.name);
       if (n == 0) return kHeld;
       return fmt::format("expected no event {}, found it {}", script_text(c.name), times(n));
     }},
    {"expect-event-count", "\"NAME\" N", "the analytics event exactly N times", named<kEventName, true>, nullptr,
     [](Session& s, const Command& c) -> Found {
       const std::size_t n = s.event_count(c.name);
       if (n == static_cast<std::size_t>(c.integer)) return kHeld;
       return fmt::format("expected event {} {}, found it {}", script_text(c.name),
                          times(static_cast<std::size_t>(c.integer)), times(n));
     }},
    {"expect-log", "\"TEXT\"", "a log line containing TEXT", named<kLogText, false>, nullptr,
     [](Session& s, const Command& c) -> Found {
       if (s.log_count(c.name) > 0) return kHeld;
       return fmt::format("expected a log line containing {}, found none", script_text(c.name));
     }},
    {"expect-log-count", "\"TEXT\" N", "exactly N log lines containing TEXT", named<kLogText, true>, nullptr,
     [](Session& s, const Command& c) -> Found {
       const std::size_t n = s.log_count(c.name);
       if (n == static_cast<std::size_t>(c.integer)) return kHeld;
       return fmt::format("expected {} log line{} containing {}, found {}", c.integer, c.integer == 1 ? "" : "s",
                          script_text(c.name), n);
     }},
    {"expect-ad-count", "FORMAT EVENT MIN MAX", "MIN to MAX reports of the ad mediation service", ad_count, nullptr,
     [](Session& s, const Command& c) -> Found {
       const auto n = static_cast<std::int64_t>(platform::AdMediation::of(s.engine()).count(c.ad_format, c.ad_event));
       if (n >= c.integer && n <= c.integer2) return kHeld;
       return fmt::format("expected {} to {} {} {} reports of the ad mediation service, found {}", c.integer,
                          c.integer2, c.name, c.text, n);
     }},
    {"expect-pending-reports", "AT_MOST", "what the outside services still owe the game stays small",
     [](Command& c, const CommandArgs& a) {
       a.count(1, 1);
       c.integer = a.integer(0, "AT_MOST", 0, kInt32Max);
     },
     nullptr,
     [](Session& s, const Command& c) -> Found {
       const PendingReports p = pending_reports(s.engine());
       if (p.total() <= static_cast<std::size_t>(c.integer)) return kHeld;
       return fmt::format("expected at most {} pending reports, found {} (ad mediation {}, ad network {}, secondary "
                          "network {}, main-thread work {})",
                          c.integer, p.total(), p.mediation, p.network, p.secondary, p.main_thread);
     }},
};

}  // namespace

const std::vector<CommandInfo>& commands() { return kCommands; }

const CommandInfo* find_command(std::string_view word) {
  for (const CommandInfo& i : kCommands)
    if (i.word == word) return &i;
  return nullptr;
}

Command parse_command(std::string_view word, std::string_view rest, int line) {
  const CommandInfo* found = find_command(word);
  if (!found) throw ScriptError{fmt::format("unknown command \"{}\"", word)};
  Command c;
  c.line = line;
  c.info = found;
  if (found->takes_binding) parse_binding_into(c, rest);
  else found->parse(c, CommandArgs(*found, tokenize(rest)));
  return c;
}

std::string commands_help() {
  std::size_t width = 0;
  for (const CommandInfo& i : kCommands) width = std::max(width, i.word.size() + 1 + i.usage.size());
  std::string out;
  for (const CommandInfo& i : kCommands) {
    const std::string form = i.usage.empty() ? std::string(i.word) : fmt::format("{} {}", i.word, i.usage);
    out += fmt::format("{:<{}}  {}\n", form, width, i.help);
  }
  return out;
}

}  // namespace harness
