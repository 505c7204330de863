/*
 * Appends one JSON line for a fatal exception by keeping a process-wide terminate handler
 * installed while at least one service is armed. The setters, begin_frame() and the destructor all
 * end in sync(), which compares the wanted state with armed_ and joins or leaves the shared list.
 * On termination the handler picks the latest enabled service, has it write its record, then hands
 * over to the handler that was there before.
 */
#include "platform/services/crash_reporting.h"

#include "platform/device/log.h"
#include "platform/services/settings_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

// The terminate handler is one per process; the armed services stand in line, the latest first.
std::mutex g_mutex;
std::vector<CrashReporting*> g_armed;
// Saved when the first service arms and put back when the last one leaves.
std::terminate_handler g_previous = nullptr;

// Relies on being called from the terminate handler, where the exception is still current;
// rethrowing it is how its type and text are reached.
std::string current_exception_text() {
  const std::exception_ptr e = std::current_exception();
  if (!e) return "terminate without an exception";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

[[noreturn]] void on_terminate() {
  CrashReporting* reporter = nullptr;
  std::terminate_handler previous = nullptr;
  {
    // The lock ends with this block, so neither the file write nor the earlier handler runs while
    // it is held.
    std::lock_guard lock(g_mutex);
    // One switched off since the last frame no longer reports, though it is still hooked.
    for (auto it = g_armed.rbegin(); it != g_armed.rend() && !reporter; ++it)
      if ((*it)->enabled) reporter = *it;
    previous = g_previous;
  }
  if (reporter) reporter->write_crash(current_exception_text());
  if (previous) previous();
  std::abort();
}

std::optional<bool> parse_settings(const nlohmann::json& settings) {
  namespace st = platform::settings;
  std::optional<bool> enabled;
  st::fields(settings, [&](const std::string& name, const nlohmann::json& v) {
    if (name == "enabled") enabled = st::boolean(v);
    else st::unknown_field();
  });
  return enabled;
}

}  // namespace

CrashReporting& CrashReporting::of(Engine& engine) {
  if (auto* s = engine.system<CrashReporting>()) return *s;
  return engine.add_system<CrashReporting>(engine);
}

CrashReporting::~CrashReporting() {
  // With enabled cleared, sync() takes this object out of g_armed; left there, the handler could
  // call a destroyed service.
  enabled = false;
  sync();
}

void CrashReporting::set_enabled(bool on) {
  enabled = on;
  sync();
}

void CrashReporting::set_file(const std::filesystem::path& file) {
  file_.set_path(file);
  sync();
}

void CrashReporting::sync() {
  const bool want = enabled && !file_.path().empty();
  // Called every frame, so the unchanged case leaves before taking the lock.
  if (want == armed_) return;
  std::lock_guard lock(g_mutex);
  if (want) {
    // Only the first to arm swaps the handler; a second swap would save on_terminate as its own
    // predecessor, and it would then call itself without end.
    if (g_armed.empty()) g_previous = std::set_terminate(on_terminate);
    g_armed.push_back(this);
  } else {
    g_armed.erase(std::remove(g_armed.begin(), g_armed.end(), this), g_armed.end());
    if (g_armed.empty()) {
      std::set_terminate(g_previous);
      g_previous = nullptr;
    }
  }
  armed_ = want;
}

void CrashReporting::write_crash(const std::string& what) {
  log::error("crash reporting: fatal: {}", what);
  file_.append({{"time", engine_.time().unscaled_time()},
                {"fatal", true},
                {"what", what},
                {"scene", engine_.active_scene_name()}});
}

bool CrashReporting::validate(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    parse_settings(settings);
  });
}

bool CrashReporting::configure(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    if (const auto on = parse_settings(settings)) set_enabled(*on);
  });
}

}  // namespace platform
