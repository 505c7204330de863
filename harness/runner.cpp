#include "harness/runner.h"

#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "platform/engine/main_thread.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/secondary_ad_network.h"
#include "platform/services/services_config.h"
#include "platform/store/store.h"
#include "scenes/levels.h"
#include "harness/menu_walk.h"
#include "harness/solution_replay.h"

#include <fmt/format.h>

namespace harness {

namespace {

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

std::optional<std::string> check(Session& s, const Command& c) {
  using R = std::optional<std::string>;
  switch (c.op) {
    case Op::expect_scene: {
      const bool same = c.scene_is_index ? s.engine().active_scene_index() == c.integer : s.scene() == c.name;
      if (same) return std::nullopt;
      return fmt::format("expected scene {}, found \"{}\" (index {})",
                         c.scene_is_index ? std::to_string(c.integer) : script_text(c.name), s.scene(),
                         s.engine().active_scene_index());
    }
    case Op::expect_active: {
      std::string why;
      const platform::Object* o = s.find(c.name, &why);
      if (!o) return why;
      if (o->active_in_hierarchy() == c.flag) return std::nullopt;
      if (c.flag && o->active_self()) return fmt::format("expected {} shown, found it hidden by a hidden parent", c.name);
      return fmt::format("expected {} {}, found it {}", c.name, c.flag ? "shown" : "hidden", c.flag ? "hidden" : "shown");
    }
    case Op::expect_text: {
      std::string why;
      const auto t = s.text_of(c.name, &why);
      if (!t) return why;
      if (*t == c.text) return std::nullopt;
      return fmt::format("expected {} to read {}, found {}", c.name, script_text(c.text), script_text(*t));
    }
    case Op::expect_status: {
      const auto st = s.status();
      if (!st) return fmt::format("expected status {}, found no GameManager", c.name);
      if (*st == *c.status) return std::nullopt;
      return fmt::format("expected status {}, found {}", c.name, game::status_name(*st));
    }
    case Op::expect_level: {
      const auto lv = s.level();
      if (!lv) return fmt::format("expected level index {}, found no GameManager", c.integer);
      if (*lv == c.integer) return std::nullopt;
      return fmt::format("expected level index {}, found {}", c.integer, *lv);
    }
    case Op::expect_pref_int: {
      if (s.store().has(c.name) && pref_shown(s, c.name) == std::to_string(c.integer)) return std::nullopt;
      return fmt::format("expected {} = {}, found {}", c.name, c.integer, pref_shown(s, c.name));
    }
    case Op::expect_pref_text: {
      const std::string want = "text " + script_text(c.text);
      if (pref_shown(s, c.name) == want) return std::nullopt;
      return fmt::format("expected {} = {}, found {}", c.name, script_text(c.text), pref_shown(s, c.name));
    }
    case Op::expect_pref_absent:
      if (!s.store().has(c.name)) return std::nullopt;
      return fmt::format("expected {} absent, found {}", c.name, pref_shown(s, c.name));
    case Op::expect_event:
      if (s.event_count(c.name) > 0) return std::nullopt;
      return fmt::format("expected event {}, found none ({})", script_text(c.name), recent_events(s));
    case Op::expect_no_event: {
      const std::size_t n = s.event_count(c.name);
      if (n == 0) return std::nullopt;
      return fmt::format("expected no event {}, found it {}", script_text(c.name), times(n));
    }
    case Op::expect_event_count: {
      const std::size_t n = s.event_count(c.name);
      if (n == static_cast<std::size_t>(c.integer)) return std::nullopt;
      return fmt::format("expected event {} {}, found it {}", script_text(c.name), times(static_cast<std::size_t>(c.integer)),
                         times(n));
    }
    case Op::expect_log:
      if (s.log_count(c.name) > 0) return std::nullopt;
      return fmt::format("expected a log line containing {}, found none", script_text(c.name));
    case Op::expect_log_count: {
      const std::size_t n = s.log_count(c.name);
      if (n == static_cast<std::size_t>(c.integer)) return std::nullopt;
      return fmt::format("expected {} log line{} containing {}, found {}", c.integer, c.integer == 1 ? "" : "s",
                         script_text(c.name), n);
    }
    case Op::expect_ad_count: {
      const auto n = static_cast<std::int64_t>(platform::AdMediation::of(s.engine()).count(c.ad_format, c.ad_event));
      if (n >= c.integer && n <= c.integer2) return std::nullopt;
      return fmt::format("expected {} to {} {} {} reports of the ad mediation service, found {}", c.integer, c.integer2,
                         c.name, c.text, n);
    }
    case Op::expect_pending_reports: {
      const PendingReports p = pending_reports(s.engine());
      if (p.total() <= static_cast<std::size_t>(c.integer)) return std::nullopt;
      return fmt::format("expected at most {} pending reports, found {} (ad mediation {}, ad network {}, secondary "
                         "network {}, main-thread work {})",
                         c.integer, p.total(), p.mediation, p.network, p.secondary, p.main_thread);
    }
    default:
      return R{fmt::format("{} is not an expectation", op_name(c.op))};
  }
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

Step act(Session& s, const Command& c) {
  switch (c.op) {
    case Op::pref_int: s.set_pref_int(c.name, static_cast<std::int32_t>(c.integer)); return Step::done();
    case Op::pref_text: s.set_pref_text(c.name, c.text); return Step::done();
    case Op::pref_delete: s.delete_pref(c.name); return Step::done();
    case Op::remote: s.set_remote(c.name, c.text); return Step::done();
    case Op::network: s.set_network(c.flag); return Step::done();
    case Op::ads: s.set_ad_fill(c.flag); return Step::done();
    case Op::app_state: s.set_app_state(c.flag); return Step::done();
    case Op::clock_set: return s.set_clock(c.text);
    case Op::clock_move: s.move_clock(c.number); return Step::done();
    case Op::launch: return s.launch();
    case Op::walk_to_menu: return walk_to_main_menu(s);
    case Op::walk_to_levels: return walk_to_level_list(s);
    case Op::load_scene: return c.scene_is_index ? s.load_scene(static_cast<int>(c.integer)) : s.load_scene(c.name);
    case Op::wait: return s.wait(c.number);
    case Op::wait_until_scene:
      return s.wait_until_scene(c.name, c.timeout.value_or(Session::kDefaultTimeout));
    case Op::wait_rest: return s.wait_rest(c.timeout.value_or(Session::kDefaultTimeout));
    case Op::play_level: return play_level(s, c.integer);
    case Op::click: return s.click(c.binding.text());
    case Op::call: return s.call(c.binding);
    case Op::shoot: return s.shoot(static_cast<float>(c.number), static_cast<float>(c.number2));
    case Op::press: return s.press({static_cast<float>(c.number), static_cast<float>(c.number2)});
    case Op::drag: return s.drag({static_cast<float>(c.number), static_cast<float>(c.number2)});
    case Op::release: return s.release();
    case Op::type: return s.type(c.name, c.text);
    default: return Step::fail(fmt::format("{} is not an action", op_name(c.op)));
  }
}

}  // namespace

std::optional<Failure> run_command(Session& session, const Command& command) {
  if (is_expectation(command.op)) {
    if (auto found = check(session, command)) return Failure{command.line, command.source, std::move(*found), true};
    return std::nullopt;
  }
  // A scene index for wait-until-scene is turned into its name here, where the list is known.
  if (command.op == Op::wait_until_scene && command.scene_is_index) {
    const auto& list = session.engine().build_list();
    if (command.integer < 0 || command.integer >= static_cast<std::int64_t>(list.size()))
      return Failure{command.line, command.source,
                     fmt::format("no scene with build index {} (the build list has {})", command.integer, list.size())};
    Command named = command;
    named.scene_is_index = false;
    named.name = list[static_cast<std::size_t>(command.integer)].name;
    return run_command(session, named);
  }
  Step step;
  try {
    step = act(session, command);
  } catch (const std::exception& e) {
    step = Step::fail(fmt::format("failed: {}", e.what()));
  }
  if (step) return std::nullopt;
  return Failure{command.line, command.source, std::move(step.error), false};
}

RunResult run_script(Session& session, const Script& script) {
  RunResult result;
  for (const Command& c : script.commands) {
    ++result.commands_run;
    if (is_expectation(c.op)) ++result.expectations_checked;
    auto f = run_command(session, c);
    if (!f) continue;
    const bool stop = !f->expectation;
    result.failures.push_back(std::move(*f));
    if (stop) {
      result.stopped = result.commands_run < static_cast<int>(script.commands.size());
      break;
    }
  }
  return result;
}

std::string failure_line(const std::string& file, const Failure& f) {
  return fmt::format("{}:{}: {}: {}", file, f.line, f.command, f.message);
}

nlohmann::json report(const Session& session, const RunResult& result) {
  using nlohmann::json;
  json events = json::array();
  for (const auto& e : session.analytics().events()) {
    json params = json::object();
    for (const auto& p : e.params) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    events.push_back({{"name", e.name}, {"params", params}});
  }
  json log = json::array();
  for (const auto& l : platform::log::captured()) log.push_back({{"level", platform::log::level_name(l.level)}, {"text", l.text}});
  json prefs = json::object();
  for (const auto& e : session.store().entries())
    std::visit([&](const auto& v) { prefs[e.key] = v; }, e.value);
  json failures = json::array();
  for (const auto& f : result.failures)
    failures.push_back({{"line", f.line}, {"command", f.command}, {"message", f.message}});
  return {{"events", events}, {"log", log}, {"prefs", prefs}, {"failures", failures}};
}

}  // namespace harness
