#pragma once
// The simulated analytics service: events are kept in memory (tests, scenario reports) and appended
// as JSON lines to a file in the data folder, so a person can look at them. Each engine has its own.
// Memory keeps the most recent kKeptEvents, so a long session does not grow without end; the
// counts by name cover every event since the start (or the last clear).
#include "platform/engine/engine.h"
#include "platform/services/json_lines.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {

using EventValue = std::variant<std::string, std::int64_t, double>;

struct EventParameter {
  std::string name;
  EventValue value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<EventParameter> params;
  double time = 0;  // the engine's real seconds when logged
};

class Analytics : public System {
 public:
  // The service's predefined level-up event and its level parameter.
  static constexpr const char* kEventLevelUp = "level_up";
  static constexpr const char* kParameterLevel = "level";
  static constexpr std::size_t kKeptEvents = 4096;

  // The engine's service, added on first use with no file.
  static Analytics& of(Engine& engine);
  explicit Analytics(Engine& engine) : engine_(engine) {}

  // Appends every later event to this file (created with its folder); empty path: memory only.
  void set_file(const std::filesystem::path& file);
  void log_event(const std::string& name);
  void log_event(const std::string& name, std::vector<EventParameter> params);

  // The most recent events, oldest first.
  const std::deque<AnalyticsEvent>& events() const { return events_; }
  std::size_t count(const std::string& name) const;
  void clear() {
    events_.clear();
    counts_.clear();
  }

 private:
  Engine& engine_;
  std::deque<AnalyticsEvent> events_;
  std::unordered_map<std::string, std::size_t> counts_;
  JsonLinesFile file_{"analytics"};
};

}  // namespace platform
