/*
 * Logs named events, stamped with unscaled engine time, to a JSON lines file when a path is set,
 * then to a bounded queue in memory with separate counts.
 */
#include "platform/services/analytics.h"

#include "platform/device/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

Analytics& Analytics::of(Engine& engine) {
  if (auto* s = engine.system<Analytics>()) return *s;
  return engine.add_system<Analytics>(engine);
}

void Analytics::set_file(const std::filesystem::path& file) { file_.set_path(file); }

void Analytics::log_event(const std::string& name) { log_event(name, {}); }

void Analytics::log_event(const std::string& name, std::vector<EventParameter> params) {
  AnalyticsEvent e{name, std::move(params), engine_.time().unscaled_time()};
  if (!file_.path().empty()) {
    nlohmann::json j{{"name", e.name}, {"time", e.time}};
    nlohmann::json p = nlohmann::json::object();
    // Each value keeps its own JSON type; a repeated parameter name keeps the last value.
    for (const auto& prm : e.params) std::visit([&](const auto& v) { p[prm.name] = v; }, prm.value);
    j["params"] = p;
    file_.append(j);
  }
  ++counts_[e.name];
  events_.push_back(std::move(e));
  // Counts stay: after 5000 events of one name, 4096 remain but count gives 5000.
  if (events_.size() > kKeptEvents) events_.pop_front();
}

std::size_t Analytics::count(const std::string& name) const {
  const auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace platform
