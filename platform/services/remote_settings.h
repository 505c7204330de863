#pragma once
// The simulated remote-settings service. Values set on the service become readable once fetched and
// activated; tests and scenarios can also set an activated value directly. Each engine has its own.
//
// Fetches and activations report back on the main thread at the next frame boundary (begin_frame),
// never inside the caller's call. A network fetch brings the values the service held when it
// started and takes `latency` real seconds; a fetch whose cache is younger than the expiry asked
// for completes from the cache without one. At most `throttle_limit` network fetches (5) run within
// `throttle_window` real seconds (60); a further one fails as throttled and changes nothing.
#include "platform/engine/engine.h"

#include <nlohmann/json_fwd.hpp>
#include "platform/services/crash_reporting.h"  // the same family; callers found it here first

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How a fetch's task ended, as its caller sees it.
enum class FetchEnd { completed, faulted, canceled };
enum class LastFetchStatus { no_fetch_yet, success, failure, pending };
enum class FetchFailure { none, invalid, throttled, error };

struct FetchInfo {
  LastFetchStatus last_status = LastFetchStatus::no_fetch_yet;
  FetchFailure failure = FetchFailure::none;  // of the last failed fetch
  double throttled_until = 0;                 // real seconds; meaningful after a throttled fetch
  double last_fetch_time = 0;                 // real seconds of the last successful network fetch
};

class RemoteSettings : public System {
 public:
  static constexpr double kDefaultCacheExpiry = 12 * 60 * 60;

  // The engine's service, added on first use with nothing set.
  static RemoteSettings& of(Engine& engine);
  explicit RemoteSettings(Engine& engine) : engine_(engine) {}

  // ---- on the service side (what a fetch would bring and how it goes)
  void set_remote(const std::string& key, std::string value) { remote_[key] = std::move(value); }
  void clear_remote(const std::string& key) { remote_.erase(key); }
  double latency = 0;  // real seconds a network fetch takes
  // Every later network fetch fails for this reason, error or invalid (none: they succeed); a
  // throttled fetch comes from the limits below instead.
  FetchFailure failing = FetchFailure::none;
  int throttle_limit = 5;
  double throttle_window = 60;
  // The answer of the family's dependency check; 0 means available.
  int dependency_status = 0;
  // Network fetches started so far (cache hits and throttled fetches make none).
  int network_fetches() const { return network_fetches_; }
  // Fetches still on their way end as canceled at the next frame boundary.
  void cancel_fetches();
  // Continuations run on a short-lived worker thread (see report_thread.h).
  bool deliver_off_main_thread = false;
  // {"values": {key: text}, "latency", "throttle_limit", "throttle_window",
  //  "failing": "none" | "error" | "invalid", "dependency_status", "deliver_off_main_thread"}: the
  // service side only (values come into the app by its fetch). False with the reason; nothing changes.
  bool configure(const nlohmann::json& settings, std::string* error = nullptr);
  static bool validate(const nlohmann::json& settings, std::string* error = nullptr);

  // ---- in the app
  void check_dependencies(std::function<void(int status)> done);
  void set_defaults(std::map<std::string, std::string> defaults) { defaults_ = std::move(defaults); }
  void fetch(double cache_expiry_seconds, std::function<void(FetchEnd)> done);
  void fetch(std::function<void(FetchEnd)> done) { fetch(kDefaultCacheExpiry, std::move(done)); }
  // The last fetched values replace the activated ones; `changed` is false when there was nothing
  // newly fetched to activate.
  void activate(std::function<void(bool changed)> done);
  const FetchInfo& info() const { return info_; }
  // At once, without the network, the cache or the throttle: for tests and scenarios.
  void fetch_and_activate();
  void set_activated(const std::string& key, std::string value) { activated_[key] = std::move(value); }

  // Absent keys read as the in-app default, else as empty.
  std::string get_string(const std::string& key) const;
  bool has(const std::string& key) const;
  // 1, true, t, yes, y, on (any case) read true; anything else false.
  bool get_bool(const std::string& key) const;
  // The value as a decimal number with "." as decimal mark; absent when unset or not a finite number.
  std::optional<double> get_number(const std::string& key) const;
  // The same kept in single precision; absent also when out of its range.
  std::optional<float> get_float(const std::string& key) const;

  static std::optional<bool> parse_bool(const std::string& text);
  static std::optional<double> parse_number(const std::string& text);
  static std::optional<float> parse_float(const std::string& text);

  void begin_frame() override;

 private:
  enum class Kind { fetch, cached_fetch, activation, dependency_check };
  struct Pending {
    Kind kind = Kind::fetch;
    double due = 0;  // real seconds
    FetchFailure failure = FetchFailure::none;
    bool canceled = false;
    std::map<std::string, std::string> values;  // what the service held when the fetch started
    std::function<void(FetchEnd)> fetched;
    std::function<void(bool)> activated;
    std::function<void(int)> checked;
  };

  double now() const { return engine_.time().unscaled_time(); }
  void deliver(Pending& p);

  Engine& engine_;
  std::map<std::string, std::string> remote_;
  std::map<std::string, std::string> activated_;
  std::map<std::string, std::string> defaults_;
  std::optional<std::map<std::string, std::string>> fetched_;
  double fetched_at_ = 0;
  bool fetched_activated_ = false;
  std::vector<Pending> pending_;
  std::deque<double> recent_network_;  // start times inside the throttle window
  FetchInfo info_;
  int network_fetches_ = 0;
};

}  // namespace platform
