#include "harness/runner.h"

#include "harness/commands.h"
#include "platform/device/log.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"

#include <fmt/format.h>

namespace harness {

std::optional<Failure> run_command(Session& session, const Command& command) {
  if (!command.info) return Failure{command.line, command.source, "not a command", false};
  if (command.expectation()) {
    if (auto found = command.info->check(session, command))
      return Failure{command.line, command.source, std::move(*found), true};
    return std::nullopt;
  }
  Step step;
  try {
    step = command.info->act(session, command);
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
    if (c.expectation()) ++result.expectations_checked;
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
