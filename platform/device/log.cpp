/*
 * Sends each line through one spdlog logger to two sinks, a bounded buffer in memory and the
 * stderr console. The logger passes all levels on and the console filters for itself, so console
 * settings do not change what is captured. Both sinks are built on first use and shared by the
 * process.
 */
#include "platform/device/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <memory>
#include <mutex>

namespace platform::log {

namespace {

constexpr std::size_t kCaptureCap = 200000;

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<Entry> snapshot() {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
  }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }
  // An empty text is found in each entry, so it counts all lines of the given level.
  std::size_t count(std::string_view text, std::optional<Level> level) {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& e : entries_)
      if ((!level || e.level == *level) && e.text.find(text) != std::string::npos) ++n;
    return n;
  }

 protected:
  // The base sink calls this with mutex_ already held, so it must not lock it again.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    Level level = Level::info;
    // Critical lines are kept as errors, trace and debug ones as info.
    if (msg.level >= spdlog::level::err) level = Level::error;
    else if (msg.level == spdlog::level::warn) level = Level::warning;
    // The payload is a view that is valid only during this call, so the text is copied.
    entries_.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    if (entries_.size() > kCaptureCap) entries_.pop_front();
  }
  void flush_() override {}

 private:
  std::deque<Entry> entries_;
};

struct Logger {
  std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
      std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::shared_ptr<spdlog::logger> logger;
  Logger() {
    console->set_pattern("[%l] %v");
    console->set_level(spdlog::level::info);
    logger = std::make_shared<spdlog::logger>("engine", spdlog::sinks_init_list{capture, console});
    logger->set_level(spdlog::level::trace);
  }
};

Logger& state() {
  static Logger l;
  return l;
}

spdlog::level::level_enum to_spd(Level level) {
  switch (level) {
    case Level::info: return spdlog::level::info;
    case Level::warning: return spdlog::level::warn;
    case Level::error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

// The text is passed as an argument, not as the format string, so braces in it print as they are.
void write(Level level, std::string_view text) { state().logger->log(to_spd(level), "{}", text); }

std::vector<Entry> captured() { return state().capture->snapshot(); }
void clear_captured() { state().capture->clear(); }
std::size_t count_containing(std::string_view text, std::optional<Level> level) {
  return state().capture->count(text, level);
}

void set_console_level(Level level) { state().console->set_level(to_spd(level)); }
void set_console_enabled(bool enabled) {
  // Enabling returns to info, so a level chosen with set_console_level has to be set again
  // afterwards.
  state().console->set_level(enabled ? spdlog::level::info : spdlog::level::off);
}

const char* level_name(Level level) {
  switch (level) {
    case Level::info: return "info";
    case Level::warning: return "warning";
    case Level::error: return "error";
  }
  return "info";
}

}  // namespace platform::log
