#pragma once
// The simulated analytics service: events are kept in memory (tests, scenario reports) and appended
// as JSON lines to a file in the data folder, so a person can look at them. Each engine has its own.
#include "platform/engine/engine.h"
#include "platform/services/json_lines.h"

#include <cstdint>
#include <filesystem>
#include <string>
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

  // The engine's service, added on first use with no file.
  static Analytics& of(Engine& engine);
  explicit Analytics(Engine& engine) : engine_(engine) {}

  // Appends every later event to this file (created with its folder); empty path: memory only.
  void set_file(const std::filesystem::path& file);
  void log_event(const std::string& name);
  void log_event(const std::string& name, std::vector<EventParameter> params);

  const std::vector<AnalyticsEvent>& events() const { return events_; }
  std::size_t count(const std::string& name) const;
  void clear() { events_.clear(); }

 private:
  Engine& engine_;
  std::vector<AnalyticsEvent> events_;
  JsonLinesFile file_{"analytics"};
};

}  // namespace platform
