#include "platform/services/ad_mediation.h"

#include "platform/device/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

namespace {

bool full_screen(AdFormat f) {
  return f == AdFormat::interstitial || f == AdFormat::rewarded || f == AdFormat::app_open;
}

AdUnitBehaviour parse_behaviour(const nlohmann::json& j, AdUnitBehaviour b) {
  if (!j.is_object()) throw std::invalid_argument("a unit's behaviour must be an object");
  for (const auto& [name, v] : j.items()) {
    if (name == "fill_rate") b.fill_rate = std::clamp(v.get<double>(), 0.0, 1.0);
    else if (name == "fill") b.fill = v.is_null() ? std::nullopt : std::optional<bool>(v.get<bool>());
    else if (name == "load_latency") b.load_latency = std::max(0.0, v.get<double>());
    else if (name == "view_seconds") b.view_seconds = std::max(0.0, v.get<double>());
    else if (name == "display_fails") b.display_fails = v.get<bool>();
    else if (name == "clicked") b.clicked = v.get<bool>();
    else if (name == "revenue") b.revenue = v.get<double>();
    else if (name == "network_name") b.network_name = v.get<std::string>();
    else if (name == "country_code") b.country_code = v.get<std::string>();
    else if (name == "reward_label") b.reward_label = v.get<std::string>();
    else if (name == "reward_amount") b.reward_amount = v.get<int>();
    else throw std::invalid_argument("unknown field \"" + name + "\"");
  }
  return b;
}

}  // namespace

const char* ad_format_name(AdFormat format) {
  switch (format) {
    case AdFormat::interstitial: return "INTER";
    case AdFormat::rewarded: return "REWARDED";
    case AdFormat::app_open: return "APPOPEN";
    case AdFormat::banner: return "BANNER";
    case AdFormat::mrec: return "MREC";
  }
  return "?";
}

const char* ad_event_name(AdEvent event) {
  switch (event) {
    case AdEvent::initialised: return "initialised";
    case AdEvent::loaded: return "loaded";
    case AdEvent::load_failed: return "load failed";
    case AdEvent::displayed: return "displayed";
    case AdEvent::display_failed: return "display failed";
    case AdEvent::clicked: return "clicked";
    case AdEvent::hidden: return "hidden";
    case AdEvent::revenue_paid: return "revenue paid";
    case AdEvent::received_reward: return "received reward";
  }
  return "?";
}

AdMediation& AdMediation::of(Engine& engine) {
  if (auto* s = engine.system<AdMediation>()) return *s;
  return engine.add_system<AdMediation>(engine);
}

// ---------------------------------------------------------------- behaviour

void AdMediation::seed(std::uint64_t seed) { rng_ = seed; }

void AdMediation::set_behaviour(const std::string& unit_id, AdUnitBehaviour behaviour) {
  behaviours_[unit_id] = std::move(behaviour);
}

const AdUnitBehaviour& AdMediation::behaviour(const std::string& unit_id) const {
  auto it = behaviours_.find(unit_id);
  return it == behaviours_.end() ? default_ : it->second;
}

bool AdMediation::configure(const nlohmann::json& settings, std::string* error) {
  try {
    if (!settings.is_object()) throw std::invalid_argument("the settings must be an object");
    std::optional<std::uint64_t> seed;
    if (settings.contains("seed")) seed = settings["seed"].get<std::uint64_t>();
    AdUnitBehaviour fallback = default_;
    if (settings.contains("default")) fallback = parse_behaviour(settings["default"], fallback);
    std::map<std::string, AdUnitBehaviour> units;
    if (settings.contains("units")) {
      if (!settings["units"].is_object()) throw std::invalid_argument("\"units\" must be an object");
      for (const auto& [id, j] : settings["units"].items()) units[id] = parse_behaviour(j, fallback);
    }
    if (seed) rng_ = *seed;
    default_ = std::move(fallback);
    for (auto& [id, b] : units) behaviours_[id] = std::move(b);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

// splitmix64: the same sequence on every standard library, unlike the std distributions.
double AdMediation::random01() {
  std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

bool AdMediation::decide_fill(const AdUnitBehaviour& b) {
  if (b.fill) return *b.fill;
  return random01() < b.fill_rate;
}

// ---------------------------------------------------------------- the service

std::string AdMediation::masked(const std::string& secret) {
  if (secret.empty()) return "(none)";
  // At most a quarter of it, so a short secret is not given away either.
  const std::size_t shown = std::min<std::size_t>(4, secret.size() / 4);
  return secret.substr(0, shown) + "\xE2\x80\xA6";
}

void AdMediation::set_sdk_key(std::string key) {
  key_ = std::move(key);
  log::info("ad mediation: key {}", masked(key_));
}

void AdMediation::set_user_id(std::string user_id) {
  user_id_ = std::move(user_id);
  log::info("ad mediation: user id {}", masked(user_id_));
}

void AdMediation::initialise() {
  if (initialised_ || initialising_) return;
  if (key_.empty()) log::warning("ad mediation: initialising without a key");
  log::info("ad mediation: initialising with key {}, user id {}", masked(key_), masked(user_id_));
  initialising_ = true;
  AdReport r;
  r.event = AdEvent::initialised;
  queue(std::move(r), engine_.time().unscaled_time(), 1, [this] {
    initialising_ = false;
    initialised_ = true;
  });
}

std::string AdMediation::key(AdFormat format, const std::string& unit_id) {
  return std::string(ad_format_name(format)) + '\n' + unit_id;
}

AdReport AdMediation::report(AdEvent event, AdFormat format, const std::string& unit_id,
                             const AdUnitBehaviour& b) const {
  AdReport r;
  r.event = event;
  r.format = format;
  r.unit_id = unit_id;
  r.network_name = b.network_name;
  r.country_code = b.country_code;
  return r;
}

void AdMediation::load(AdFormat format, const std::string& unit_id) {
  if (!full_screen(format)) {
    log::warning("ad mediation: {} is not a full-screen format", ad_format_name(format));
    return;
  }
  const double now = engine_.time().unscaled_time();
  const AdUnitBehaviour& b = behaviour(unit_id);
  const std::string k = key(format, unit_id);
  Unit& u = units_[k];
  if (u.loading) return;
  if (!initialised_) {
    AdReport r = report(AdEvent::load_failed, format, unit_id, b);
    r.network_name.clear();
    r.error_code = kErrorNotInitialised;
    r.error_message = "the service is not initialised";
    queue(std::move(r), now);
    return;
  }
  u.loading = true;
  if (u.ready || decide_fill(b)) {
    // An ad already held is reported again rather than fetched anew.
    const double due = u.ready ? now : now + b.load_latency;
    queue(report(AdEvent::loaded, format, unit_id, b), due, 1, [this, k] {
      units_[k].loading = false;
      units_[k].ready = true;
    });
  } else {
    AdReport r = report(AdEvent::load_failed, format, unit_id, b);
    r.network_name.clear();
    r.error_code = kErrorNoFill;
    r.error_message = "no fill";
    queue(std::move(r), now + b.load_latency, 1, [this, k] { units_[k].loading = false; });
  }
}

bool AdMediation::is_ready(AdFormat format, const std::string& unit_id) const {
  auto it = units_.find(key(format, unit_id));
  return it != units_.end() && it->second.ready;
}

void AdMediation::show(AdFormat format, const std::string& unit_id) {
  const double now = engine_.time().unscaled_time();
  const AdUnitBehaviour& b = behaviour(unit_id);
  Unit* u = full_screen(format) ? &units_[key(format, unit_id)] : nullptr;
  if (!u || !u->ready || b.display_fails) {
    AdReport r = report(AdEvent::display_failed, format, unit_id, b);
    const bool was_ready = u && u->ready;
    r.error_code = was_ready ? kErrorDisplayFailed : kErrorAdNotReady;
    r.error_message = was_ready ? "the ad could not be shown" : "no ad is ready";
    if (u) u->ready = false;
    queue(std::move(r), now);
    return;
  }
  u->ready = false;
  queue(report(AdEvent::displayed, format, unit_id, b), now);
  AdReport paid = report(AdEvent::revenue_paid, format, unit_id, b);
  paid.revenue = b.revenue;
  queue(std::move(paid), now);
  if (b.clicked) queue(report(AdEvent::clicked, format, unit_id, b), now);
  // Closing comes at least a frame after the ad appeared: it was on screen for a while.
  const double closes = now + b.view_seconds;
  if (format == AdFormat::rewarded) {
    AdReport reward = report(AdEvent::received_reward, format, unit_id, b);
    reward.reward_label = b.reward_label;
    reward.reward_amount = b.reward_amount;
    queue(std::move(reward), closes, 2);
  }
  queue(report(AdEvent::hidden, format, unit_id, b), closes, 2);
}

// ---------------------------------------------------------------- banners and medium rectangles

void AdMediation::create_view(AdFormat format, const std::string& unit_id, const std::string& position) {
  if (full_screen(format)) {
    log::warning("ad mediation: {} is not a banner format", ad_format_name(format));
    return;
  }
  View& v = views_[unit_id];
  v.format = format;
  v.position = position;
  v.loaded = false;
  start_view_load(unit_id);
}

void AdMediation::start_view_load(const std::string& unit_id) {
  const double now = engine_.time().unscaled_time();
  const AdUnitBehaviour& b = behaviour(unit_id);
  const AdFormat format = views_[unit_id].format;
  if (initialised_ && decide_fill(b)) {
    queue(report(AdEvent::loaded, format, unit_id, b), now + b.load_latency, 1, [this, unit_id] {
      auto it = views_.find(unit_id);
      if (it == views_.end()) return;
      it->second.loaded = true;
      if (it->second.shown) pay_view_impression(unit_id);
    });
  } else {
    AdReport r = report(AdEvent::load_failed, format, unit_id, b);
    r.network_name.clear();
    r.error_code = initialised_ ? kErrorNoFill : kErrorNotInitialised;
    r.error_message = initialised_ ? "no fill" : "the service is not initialised";
    queue(std::move(r), initialised_ ? now + b.load_latency : now);
  }
}

void AdMediation::pay_view_impression(const std::string& unit_id) {
  const AdUnitBehaviour& b = behaviour(unit_id);
  AdReport paid = report(AdEvent::revenue_paid, views_[unit_id].format, unit_id, b);
  paid.revenue = b.revenue;
  queue(std::move(paid), engine_.time().unscaled_time());
}

void AdMediation::set_view_extra_parameter(const std::string& unit_id, const std::string& key, std::string value) {
  if (auto it = views_.find(unit_id); it != views_.end()) it->second.extras[key] = std::move(value);
}

void AdMediation::show_view(const std::string& unit_id) {
  auto it = views_.find(unit_id);
  if (it == views_.end() || it->second.shown) return;
  it->second.shown = true;
  if (it->second.loaded) pay_view_impression(unit_id);
}

void AdMediation::hide_view(const std::string& unit_id) {
  if (auto it = views_.find(unit_id); it != views_.end()) it->second.shown = false;
}

bool AdMediation::is_view_shown(const std::string& unit_id) const {
  auto it = views_.find(unit_id);
  return it != views_.end() && it->second.shown;
}

std::string AdMediation::view_extra_parameter(const std::string& unit_id, const std::string& key) const {
  auto it = views_.find(unit_id);
  if (it == views_.end()) return {};
  auto e = it->second.extras.find(key);
  return e == it->second.extras.end() ? std::string() : e->second;
}

std::string AdMediation::view_position(const std::string& unit_id) const {
  auto it = views_.find(unit_id);
  return it == views_.end() ? std::string() : it->second.position;
}

// ---------------------------------------------------------------- reports

int AdMediation::on(AdFormat format, AdEvent event, Listener listener) {
  const int id = next_listener_++;
  listeners_.push_back({id, format, event, event == AdEvent::initialised, std::move(listener)});
  return id;
}

int AdMediation::on_initialised(std::function<void()> listener) {
  return on(AdFormat::interstitial, AdEvent::initialised, [fn = std::move(listener)](const AdReport&) { fn(); });
}

void AdMediation::remove_listener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const Registered& r) { return r.id == id; }),
                   listeners_.end());
}

std::size_t AdMediation::count(AdFormat format, AdEvent event) const {
  return static_cast<std::size_t>(std::count_if(delivered_.begin(), delivered_.end(), [&](const AdReport& r) {
    return r.event == event && (event == AdEvent::initialised || r.format == format);
  }));
}

void AdMediation::queue(AdReport report, double due, std::uint64_t passes_later, std::function<void()> apply) {
  queue_.push_back({std::move(report), due, passes_ + passes_later, next_order_++, std::move(apply)});
}

void AdMediation::begin_frame() {
  ++passes_;
  const double now = engine_.time().unscaled_time();
  // Taken out first: what a listener queues now waits for a later frame.
  std::vector<Queued> due;
  auto split = std::stable_partition(queue_.begin(), queue_.end(),
                                     [&](const Queued& q) { return !(q.due <= now && q.min_pass <= passes_); });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(queue_.end()));
  queue_.erase(split, queue_.end());
  std::stable_sort(due.begin(), due.end(), [](const Queued& a, const Queued& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& q : due) {
    if (q.apply) q.apply();
    deliver(std::move(q.report));
  }
}

void AdMediation::deliver(AdReport report) {
  report.time = engine_.time().unscaled_time();
  delivered_.push_back(report);
  // A snapshot: listeners may add or remove listeners.
  std::vector<Listener> targets;
  for (const auto& l : listeners_)
    if (l.event == report.event && (l.any_format || l.format == report.format)) targets.push_back(l.fn);
  for (const auto& fn : targets) fn(report);
}

}  // namespace platform
