#pragma once
// The crash-reporting service: started by the game at launch; enabled, an uncaught exception is
// reported as fatal: one crash record (when, what, the active scene) is appended to its file as a
// JSON line before the process ends. It hooks the process's terminate handler while it is enabled
// and has a file, and gives the earlier handler back when switched off or destroyed (that handler
// still runs after the record, so the process ends as it would have). Each engine has its own
// service; of two armed at once, the one armed last writes the record.
#include "platform/engine/engine.h"
#include "platform/services/json_lines.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace platform {

class CrashReporting : public System {
 public:
  static CrashReporting& of(Engine& engine);
  explicit CrashReporting(Engine& engine) : engine_(engine) {}
  ~CrashReporting() override;

  void start() { ++starts_; }
  int starts() const { return starts_; }
  // Uncaught exceptions are reported as fatal. Set directly, it takes effect at the next frame.
  bool enabled = false;
  void set_enabled(bool on);
  // Where crash records go; empty: nowhere, and the handler is not hooked.
  void set_file(const std::filesystem::path& file);
  const std::filesystem::path& file() const { return file_.path(); }
  // Whether the terminate handler is hooked now.
  bool armed() const { return armed_; }
  // {"enabled": true}. False with the reason; nothing changes then.
  bool configure(const nlohmann::json& settings, std::string* error = nullptr);
  static bool validate(const nlohmann::json& settings, std::string* error = nullptr);

  // The record of a crash; the terminate handler calls it with the exception's what().
  void write_crash(const std::string& what);

  void begin_frame() override { sync(); }

 private:
  void sync();
  Engine& engine_;
  int starts_ = 0;
  JsonLinesFile file_{"crash reporting"};
  bool armed_ = false;
};

}  // namespace platform
