#include "platform/services/remote_settings.h"

#include "platform/services/report_thread.h"
#include "platform/services/settings_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

RemoteSettings& RemoteSettings::of(Engine& engine) {
  if (auto* s = engine.system<RemoteSettings>()) return *s;
  return engine.add_system<RemoteSettings>(engine);
}

namespace {

// An absent optional means the setting was not named, so configure() leaves the current one as it
// is.
struct ParsedSettings {
  std::map<std::string, std::string> values;
  std::optional<double> latency, throttle_window;
  std::optional<int> throttle_limit, dependency_status;
  std::optional<FetchFailure> failing;
  std::optional<bool> off_main_thread;
};

ParsedSettings parse_settings(const nlohmann::json& settings) {
  namespace st = platform::settings;
  ParsedSettings out;
  st::fields(settings, [&](const std::string& name, const nlohmann::json& v) {
    if (name == "values")
      st::fields(v, [&](const std::string& key, const nlohmann::json& t) { out.values[key] = st::text(t); });
    else if (name == "latency") out.latency = st::number_in(v, 0, st::kMaxLatency);
    else if (name == "throttle_window") out.throttle_window = st::number_in(v, 0, st::kMaxThrottleWindow);
    else if (name == "throttle_limit") out.throttle_limit = static_cast<int>(st::integer_in(v, 0, st::kMaxThrottleLimit));
    else if (name == "dependency_status") {
      const auto n = st::integer(v);
      if (n < -1000000 || n > 1000000) st::refuse("a whole number", v);
      out.dependency_status = static_cast<int>(n);
    } else if (name == "failing") {
      const std::string t = st::text(v);
      if (t == "none") out.failing = FetchFailure::none;
      else if (t == "error") out.failing = FetchFailure::error;
      else if (t == "invalid") out.failing = FetchFailure::invalid;
      else st::refuse("\"none\", \"error\" or \"invalid\"", v);
    } else if (name == "deliver_off_main_thread") out.off_main_thread = st::boolean(v);
    else st::unknown_field();
  });
  return out;
}

}  // namespace

bool RemoteSettings::validate(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    parse_settings(settings);
  });
}

bool RemoteSettings::configure(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    ParsedSettings s = parse_settings(settings);
    // Values are merged key by key: a key the settings leave out stays on the service.
    for (auto& [key, value] : s.values) remote_[key] = std::move(value);
    if (s.latency) latency = *s.latency;
    if (s.throttle_window) throttle_window = *s.throttle_window;
    if (s.throttle_limit) throttle_limit = *s.throttle_limit;
    if (s.dependency_status) dependency_status = *s.dependency_status;
    if (s.failing) failing = *s.failing;
    if (s.off_main_thread) deliver_off_main_thread = *s.off_main_thread;
  });
}

void RemoteSettings::check_dependencies(std::function<void(int status)> done) {
  Pending p;
  p.kind = Kind::dependency_check;
  p.due = now();
  p.checked = std::move(done);
  pending_.push_back(std::move(p));
}

void RemoteSettings::fetch(double cache_expiry_seconds, std::function<void(FetchEnd)> done) {
  Pending p;
  p.kind = Kind::fetch;
  p.due = now();
  p.fetched = std::move(done);
  // The cache counts only after a successful network fetch. With an expiry of 60 and a fetch that
  // landed at 100, a call at 159 is served from the cache and one at 160 is not; an expiry of 0
  // skips the cache.
  if (fetched_ && cache_expiry_seconds > 0 && now() - fetched_at_ < cache_expiry_seconds) {
    p.kind = Kind::cached_fetch;
  } else {
    while (!recent_network_.empty() && recent_network_.front() <= now() - throttle_window) recent_network_.pop_front();
    // Start times that are a full window old have just been dropped. With a limit of 5, a window
    // of 60 and fetches at 0, 1, 2, 3 and 4, one at 10 is throttled until 0 + 60 = 60; at 60 the
    // first entry goes and the fetch runs.
    if (static_cast<int>(recent_network_.size()) >= throttle_limit) {
      p.failure = FetchFailure::throttled;
      info_.throttled_until = recent_network_.front() + throttle_window;
    } else {
      recent_network_.push_back(now());
      ++network_fetches_;
      p.due += latency;
      // The outcome is fixed at the start: changing `failing` while the fetch is under way does
      // not affect it.
      p.failure = failing;
      p.values = remote_;
    }
  }
  // Set only from no_fetch_yet, so after a success or failure the status keeps showing that result
  // while another fetch runs.
  if (info_.last_status == LastFetchStatus::no_fetch_yet) info_.last_status = LastFetchStatus::pending;
  pending_.push_back(std::move(p));
}

void RemoteSettings::cancel_fetches() {
  for (Pending& p : pending_)
    if (p.kind == Kind::fetch) {
      // A throttled fetch not yet reported is of this kind too and then ends as canceled; cached
      // fetches are left to complete.
      p.canceled = true;
      // Brought forward so that the end is reported at the next frame, not after the rest of the
      // latency.
      p.due = now();
    }
}

void RemoteSettings::activate(std::function<void(bool changed)> done) {
  Pending p;
  p.kind = Kind::activation;
  p.due = now();
  p.activated = std::move(done);
  pending_.push_back(std::move(p));
}

void RemoteSettings::fetch_and_activate() {
  // Replaces the whole map, so activated keys the service does not hold are gone and read as their
  // defaults again.
  activated_ = remote_;
  fetched_activated_ = true;  // an older fetched copy must not come back on the next activation
}

void RemoteSettings::begin_frame() {
  // Taken out first: whatever a report starts waits for the next frame.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now()) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  // Stable, so reports due at the same time keep the order they were asked for: an activation
  // queued after a cached fetch is also delivered after it.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  run_deliveries(deliver_off_main_thread, [&] {
    for (Pending& p : due) deliver(p);
  });
}

// Each case updates the state before calling the continuation, so the caller already sees the new
// info() and values from inside it.
void RemoteSettings::deliver(Pending& p) {
  switch (p.kind) {
    case Kind::dependency_check:
      if (p.checked) p.checked(dependency_status);
      return;
    case Kind::activation: {
      // No values are compared: `changed` is true for a newly fetched copy even if it equals the
      // active one.
      const bool changed = fetched_ && !fetched_activated_;
      if (changed) activated_ = *fetched_;
      fetched_activated_ = true;
      if (p.activated) p.activated(changed);
      return;
    }
    // The values are already in fetched_ and their age keeps counting from the network fetch; only
    // the status moves.
    case Kind::cached_fetch:
      info_.last_status = LastFetchStatus::success;
      if (p.fetched) p.fetched(FetchEnd::completed);
      return;
    case Kind::fetch:
      break;
  }
  if (p.canceled) {
    // begin_frame() has already taken this fetch out of pending_, so the search finds only those
    // left for a later frame or queued since.
    const bool others = std::any_of(pending_.begin(), pending_.end(), [](const Pending& o) { return o.kind == Kind::fetch; });
    if (info_.last_status == LastFetchStatus::pending && !others) info_.last_status = LastFetchStatus::no_fetch_yet;
    if (p.fetched) p.fetched(FetchEnd::canceled);
    return;
  }
  if (p.failure == FetchFailure::none) {
    fetched_ = std::move(p.values);
    // The cache's age counts from delivery, not from the call to fetch().
    fetched_at_ = now();
    fetched_activated_ = false;
    info_.last_status = LastFetchStatus::success;
    info_.last_fetch_time = fetched_at_;
    if (p.fetched) p.fetched(FetchEnd::completed);
  } else {
    // fetched_ and fetched_at_ stay untouched, so an earlier successful copy can still be
    // activated or serve as the cache.
    info_.last_status = LastFetchStatus::failure;
    info_.failure = p.failure;
    if (p.fetched) p.fetched(FetchEnd::faulted);
  }
}

std::string RemoteSettings::get_string(const std::string& key) const {
  // The lookup goes by presence, not content: an activated empty text hides the default.
  if (auto it = activated_.find(key); it != activated_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return {};
}

bool RemoteSettings::has(const std::string& key) const { return activated_.count(key) || defaults_.count(key); }

std::optional<bool> RemoteSettings::parse_bool(const std::string& text) {
  std::string t = text;
  // std::tolower is undefined for negative values, which a plain char can hold, hence the unsigned
  // char.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
    if (t == no) return false;
  return std::nullopt;
}

bool RemoteSettings::get_bool(const std::string& key) const { return parse_bool(get_string(key)).value_or(false); }

// The whole trimmed text has to be one number: " 12.5 " gives 12.5, while "12abc", "inf" and the
// overflowing "1e999" give nothing.
std::optional<double> RemoteSettings::parse_number(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return std::nullopt;
  double v = 0;
  const char* first = text.data() + b;
  // std::from_chars accepts no leading plus, so one is skipped here: "+5" reads as 5, but "+"
  // alone and "+-5" are refused.
  if (*first == '+') {
    ++first;
    if (first == text.data() + e || *first == '-') return std::nullopt;
  }
  auto [p, ec] = std::from_chars(first, text.data() + e, v);
  if (ec != std::errc() || p != text.data() + e || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<float> RemoteSettings::parse_float(const std::string& text) {
  const auto v = parse_number(text);
  // Checked before the cast, because converting a double beyond float's range is undefined; 1e39
  // gives nothing.
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<double> RemoteSettings::get_number(const std::string& key) const {
  return parse_number(get_string(key));
}

std::optional<float> RemoteSettings::get_float(const std::string& key) const { return parse_float(get_string(key)); }

}  // namespace platform
