#include "platform/services/ad_mediation.h"

#include "platform/services/unit_settings.h"

#include "platform/device/log.h"
#include "platform/services/ad_screen.h"
#include "platform/services/report_thread.h"
#include "platform/services/settings_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

namespace {

bool full_screen(AdFormat f) {
  return f == AdFormat::interstitial || f == AdFormat::rewarded || f == AdFormat::app_open;
}

AdUnitBehaviour parse_behaviour(const nlohmann::json& j, AdUnitBehaviour b) {
  namespace st = settings;
  st::fields(j, [&](const std::string& name, const nlohmann::json& v) {
    if (name == "fill_rate") b.fill_rate = st::number_in(v, 0, 1);
    else if (name == "fill") b.fill = v.is_null() ? std::nullopt : std::optional<bool>(st::boolean(v));
    else if (name == "load_latency") b.load_latency = st::number_in(v, 0, st::kMaxLatency);
    else if (name == "view_seconds") b.view_seconds = st::number_in(v, 0, st::kMaxViewSeconds);
    else if (name == "display_fails") b.display_fails = st::boolean(v);
    else if (name == "clicked") b.clicked = st::boolean(v);
    else if (name == "revenue") b.revenue = st::non_negative(v);
    else if (name == "network_name") b.network_name = st::text(v);
    else if (name == "country_code") b.country_code = st::text(v);
    else if (name == "reward_label") b.reward_label = st::text(v);
    else if (name == "reward_amount") b.reward_amount = static_cast<int>(st::integer_in(v, 0, st::kMaxRewardAmount));
    else st::unknown_field();
  });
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
  // The screen first: an ad that closes at a frame's start is reported in that same frame.
  AdScreen::of(engine);
  return engine.add_system<AdMediation>(engine);
}

// ---------------------------------------------------------------- behaviour

void AdMediation::seed(std::uint64_t seed) { random_.seed(seed); }

void AdMediation::set_behaviour(const std::string& unit_id, AdUnitBehaviour behaviour) {
  behaviours_[unit_id] = std::move(behaviour);
}

const AdUnitBehaviour& AdMediation::behaviour(const std::string& unit_id) const {
  auto it = behaviours_.find(unit_id);
  return it == behaviours_.end() ? default_ : it->second;
}

struct AdMediation::Settings : settings::UnitSettings<AdUnitBehaviour> {};

AdMediation::Settings AdMediation::parse(const nlohmann::json& settings, const AdUnitBehaviour& fallback) {
  return {settings::parse_unit_settings(settings, fallback, "units", parse_behaviour,
                                        [](const std::string&, const nlohmann::json&) { return false; })};
}

bool AdMediation::validate(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    parse(settings, AdUnitBehaviour{});
  });
}

bool AdMediation::configure(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    // Parsing finishes into a separate object before any member is written, which keeps a refused
    // setting from leaving the service half configured. It starts from the current default_, so
    // successive calls build on each other.
    Settings s = parse(settings, default_);
    if (s.seed) random_.seed(*s.seed);
    if (s.off_main_thread) deliver_off_main_thread = *s.off_main_thread;
    default_ = std::move(s.fallback);
    for (auto& [id, b] : s.units) behaviours_[id] = std::move(b);
  });
}

// Both places need the change, since a unit with its own entry never looks at default_. A load
// already under way keeps the outcome settled when it began.
void AdMediation::fix_all_fill(bool fill) {
  default_.fill = fill;
  for (auto& [id, b] : behaviours_) b.fill = fill;
}

bool AdMediation::decide_fill(const AdUnitBehaviour& b) { return random_.fill(b.fill, b.fill_rate); }

// ---------------------------------------------------------------- the service

std::string AdMediation::masked(const std::string& secret) {
  if (secret.empty()) return "(none)";
  // At most a quarter of it, so a short secret is not given away either.
  const std::size_t shown = std::min<std::size_t>(4, secret.size() / 4);
  // Three characters give 3 / 4 = 0, so the ellipsis stands alone; ten give 2; sixteen or more
  // give the full 4. The escaped bytes are the UTF-8 ellipsis.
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
  // The flags flip when the report is handed out, not here, so a load() made straight after
  // initialise() still fails with kErrorNotInitialised. Waiting for the initialised report avoids
  // that.
  queue(std::move(r), engine_.time().unscaled_time(), 1, [this] {
    initialising_ = false;
    initialised_ = true;
  });
}

std::string AdMediation::key(AdFormat format, const std::string& unit_id) {
  // Lets one unit id serve several formats with separate state: "home" as interstitial and "home"
  // as rewarded are two entries.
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
  // Fails without setting loading, so the unit is free to try again at once. The report skips the
  // latency but still waits for the next pass.
  if (!initialised_) {
    AdReport r = report(AdEvent::load_failed, format, unit_id, b);
    r.network_name.clear();
    r.error_code = kErrorNotInitialised;
    r.error_message = "the service is not initialised";
    queue(std::move(r), now);
    return;
  }
  u.loading = true;
  const bool online = device_online();
  // The order of the tests decides when random_ is asked: a held ad or a missing connection
  // settles the outcome without decide_fill(). Calling it in more cases could shift the seeded
  // sequence and change later outcomes.
  if (u.ready || (online && decide_fill(b))) {
    // An ad already held is reported again rather than fetched anew.
    const double due = u.ready ? now : now + b.load_latency;
    // With a load_latency of 2.5, a load at 10.0 is due at 12.5 and comes out in the first frame
    // at or after that. The change runs just before the listeners, so is_ready() is already true
    // when they hear of the ad.
    queue(report(AdEvent::loaded, format, unit_id, b), due, 1, [this, k] {
      units_[k].loading = false;
      units_[k].ready = true;
    });
  } else {
    AdReport r = report(AdEvent::load_failed, format, unit_id, b);
    r.network_name.clear();
    r.error_code = online ? kErrorNoFill : kErrorNoNetwork;
    r.error_message = online ? "no fill" : "no network connection";
    // loading stays set for the whole latency on failure too, so a retry made before this report
    // is dropped.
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
  auto display_failed = [&](int code, const char* message) {
    AdReport r = report(AdEvent::display_failed, format, unit_id, b);
    r.error_code = code;
    r.error_message = message;
    queue(std::move(r), now);
  };
  if (!u || !u->ready || b.display_fails) {
    // Read before ready is cleared, because it picks the error code: a held ad reaching this
    // branch was stopped by display_fails and is used up, while having no ad gives
    // kErrorAdNotReady.
    const bool was_ready = u && u->ready;
    if (u) u->ready = false;
    if (was_ready) display_failed(kErrorDisplayFailed, "the ad could not be shown");
    else display_failed(kErrorAdNotReady, "no ad is ready");
    return;
  }
  ShownAd shown;
  shown.service = "ad mediation";
  shown.format = format == AdFormat::interstitial ? "interstitial" : format == AdFormat::rewarded ? "rewarded" : "app open";
  shown.unit_id = unit_id;
  shown.seconds = b.view_seconds;
  shown.rewarded = format == AdFormat::rewarded;
  // The screen calls back at a frame's start or from its close control; the behaviour may have
  // changed by then, so what the reports carry is taken now.
  AdReport reward = report(AdEvent::received_reward, format, unit_id, b);
  reward.reward_label = b.reward_label;
  reward.reward_amount = b.reward_amount;
  AdReport hidden = report(AdEvent::hidden, format, unit_id, b);
  auto watched = [this, reward] {
    if (reward.format == AdFormat::rewarded) queue(reward, engine_.time().unscaled_time());
  };
  auto closed = [this, hidden](bool) { queue(hidden, engine_.time().unscaled_time()); };
  if (!AdScreen::of(engine_).open(std::move(shown), std::move(watched), std::move(closed))) {
    display_failed(kErrorDisplayFailed, "another ad is on screen");
    return;
  }
  // Cleared only after the screen has accepted the ad; doing it earlier would use up an ad that
  // never appeared.
  u->ready = false;
  queue(report(AdEvent::displayed, format, unit_id, b), now);
  AdReport paid = report(AdEvent::revenue_paid, format, unit_id, b);
  paid.revenue = b.revenue;
  queue(std::move(paid), now);
  if (b.clicked) queue(report(AdEvent::clicked, format, unit_id, b), now);
}

// ---------------------------------------------------------------- banners and medium rectangles

void AdMediation::create_view(AdFormat format, const std::string& unit_id, const std::string& position) {
  if (full_screen(format)) {
    log::warning("ad mediation: {} is not a banner format", ad_format_name(format));
    return;
  }
  // Creating a view again under the same id reuses its entry: format and position are replaced and
  // loaded is reset, while extras and shown carry over. A view that was on screen thus pays as
  // soon as its new ad loads.
  View& v = views_[unit_id];
  v.format = format;
  v.position = position;
  v.loaded = false;
  start_view_load(unit_id);
}

void AdMediation::start_view_load(const std::string& unit_id) {
  const double now = engine_.time().unscaled_time();
  const AdUnitBehaviour& b = behaviour(unit_id);
  // Needs the entry create_view() has just made, since operator[] would otherwise add a banner
  // view nobody asked for.
  const AdFormat format = views_[unit_id].format;
  const bool online = device_online();
  if (initialised_ && online && decide_fill(b)) {
    queue(report(AdEvent::loaded, format, unit_id, b), now + b.load_latency, 1, [this, unit_id] {
      auto it = views_.find(unit_id);
      if (it == views_.end()) return;
      it->second.loaded = true;
      // An ad arriving in a view already on screen pays here; one arriving in a hidden view pays
      // from show_view(). The payment is queued during this pass, so it is heard in a later frame
      // than the loaded report.
      if (it->second.shown) pay_view_impression(unit_id);
    });
  } else {
    AdReport r = report(AdEvent::load_failed, format, unit_id, b);
    r.network_name.clear();
    r.error_code = !initialised_ ? kErrorNotInitialised : online ? kErrorNoFill : kErrorNoNetwork;
    r.error_message = !initialised_ ? "the service is not initialised" : online ? "no fill" : "no network connection";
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
  // Calling again while shown pays nothing; hiding and showing again does. With a loaded ad and a
  // revenue of 0.001, show, hide, show yields two payments, 0.002 in all.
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

std::vector<AdMediation::ViewState> AdMediation::views() const {
  std::vector<ViewState> out;
  for (const auto& [id, v] : views_) out.push_back({id, v.format, v.position, v.extras, v.loaded, v.shown});
  return out;
}

// ---------------------------------------------------------------- reports

int AdMediation::on(AdFormat format, AdEvent event, Listener listener) {
  // Ids count up and are not handed out again, so removing with an old id cannot hit a newer
  // listener.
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
  // The initialised report carries AdReport's default format, so the requested one is ignored and
  // all formats are summed, matching how its listeners are chosen.
  if (event != AdEvent::initialised) {
    const auto it = delivered_counts_.find({format, event});
    return it == delivered_counts_.end() ? 0 : it->second;
  }
  std::size_t n = 0;
  for (const auto& [key, count] : delivered_counts_) n += key.second == event ? count : 0;
  return n;
}

void AdMediation::queue(AdReport report, double due, std::uint64_t passes_later, std::function<void()> apply) {
  // Counting from the current pass means something queued by a listener during pass 7 gets
  // min_pass 8 and cannot be handed out in the loop that is running.
  queue_.push_back({std::move(report), due, passes_ + passes_later, next_order_++, std::move(apply)});
}

void AdMediation::begin_frame() {
  ++passes_;
  const double now = engine_.time().unscaled_time();
  // Due entries leave queue_ before any listener runs; a listener that calls load() or show() then
  // appends to queue_ without disturbing this loop.
  std::vector<Queued> due = take_due(queue_, now, passes_);
  if (due.empty()) return;
  run_deliveries(deliver_off_main_thread, [&] {
    for (auto& q : due) {
      if (q.apply) q.apply();
      deliver(std::move(q.report));
    }
  });
}

void AdMediation::deliver(AdReport report) {
  report.time = engine_.time().unscaled_time();
  ++delivered_counts_[{report.format, report.event}];
  delivered_.push_back(report);
  if (delivered_.size() > kKeptReports) delivered_.pop_front();
  // A snapshot: listeners may add or remove listeners.
  std::vector<Listener> targets;
  for (const auto& l : listeners_)
    if (l.event == report.event && (l.any_format || l.format == report.format)) targets.push_back(l.fn);
  // A listener removed by an earlier one in this loop still hears this report; one added now hears
  // only later ones.
  for (const auto& fn : targets) fn(report);
}

}  // namespace platform
