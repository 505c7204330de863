#include "platform/services/ad_network.h"

#include "platform/device/log.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_screen.h"
#include "platform/services/report_thread.h"
#include "platform/services/settings_fields.h"
#include "platform/services/sim_random.h"
#include "platform/services/unit_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

const char* banner_size_name(BannerSize size) {
  switch (size) {
    case BannerSize::standard: return "standard";
    case BannerSize::medium_rectangle: return "medium rectangle";
    case BannerSize::anchored_adaptive: return "anchored adaptive";
  }
  return "?";
}

namespace {

// One table serves both directions, so every name in it that banner_position_name() gives is read
// back by parse_banner_position(). A position missing here would print as "?" and could not be
// parsed.
constexpr std::pair<BannerPosition, const char*> kPositions[] = {
    {BannerPosition::top, "top"},
    {BannerPosition::bottom, "bottom"},
    {BannerPosition::top_left, "top-left"},
    {BannerPosition::top_right, "top-right"},
    {BannerPosition::bottom_left, "bottom-left"},
    {BannerPosition::bottom_right, "bottom-right"},
    {BannerPosition::center, "center"},
};

AdNetworkBehaviour parse_behaviour(const nlohmann::json& j, AdNetworkBehaviour b) {
  namespace st = settings;
  st::fields(j, [&](const std::string& name, const nlohmann::json& v) {
    if (name == "fill_rate") b.fill_rate = st::number_in(v, 0, 1);
    else if (name == "fill") b.fill = v.is_null() ? std::nullopt : std::optional<bool>(st::boolean(v));
    else if (name == "load_latency") b.load_latency = st::number_in(v, 0, st::kMaxLatency);
    else if (name == "refresh_seconds") b.refresh_seconds = st::number_in(v, 0, st::kMaxRefreshSeconds);
    else if (name == "view_seconds") b.view_seconds = st::number_in(v, 0, st::kMaxViewSeconds);
    else if (name == "show_fails") b.show_fails = st::boolean(v);
    else if (name == "clicked") b.clicked = st::boolean(v);
    else if (name == "paid_micros") b.paid_micros = st::integer_in(v, 0, st::kMaxPaidMicros);
    else if (name == "currency_code") b.currency_code = st::text(v);
    else if (name == "response") b.response = st::text(v);
    else if (name == "reward")
      st::fields(v, [&](const std::string& field, const nlohmann::json& r) {
        if (field == "type") b.reward.type = st::text(r);
        else if (field == "amount") b.reward.amount = st::number_in(r, 0, static_cast<double>(st::kMaxRewardAmount));
        else st::unknown_field();
      });
    else st::unknown_field();
  });
  return b;
}

using ParsedSettings = settings::UnitSettings<AdNetworkBehaviour>;

ParsedSettings parse_settings(const nlohmann::json& settings, const AdNetworkBehaviour& fallback) {
  return settings::parse_unit_settings(settings, fallback, "units", parse_behaviour,
                                       [](const std::string&, const nlohmann::json&) { return false; });
}

}  // namespace

const char* banner_position_name(BannerPosition position) {
  for (const auto& [p, name] : kPositions)
    if (p == position) return name;
  return "?";
}

const char* app_state_name(AppState state) { return state == AppState::foreground ? "Foreground" : "Background"; }

std::optional<BannerPosition> parse_banner_position(const std::string& text) {
  for (const auto& [p, name] : kPositions)
    if (text == name) return p;
  return std::nullopt;
}

// ---------------------------------------------------------------- the service's state

struct AdNetwork::Impl {
  // Says which map a Pending's id belongs to. none is for reports tied to no handle, such as the
  // result of a full-screen load, whose ad does not exist yet.
  enum class Target { none, view, ad };

  struct View {
    // Not owned: the game holds the handle. The service keeps the pointer to clear the handle's
    // network_ when the service goes first.
    BannerView* handle = nullptr;
    std::string unit_id;
    BannerSize size = BannerSize::standard;
    BannerPosition position = BannerPosition::top;
    AdNetworkListeners listeners;
    bool loading = false;
    bool loaded = false;
    bool shown = false;
    bool paid_for_load = false;  // an impression per load that was on screen
    std::uint64_t refresh_serial = 0;  // a newer timer makes older ones stale
  };
  struct Ad {
    FullScreenAd* handle = nullptr;
    std::string unit_id;
    bool rewarded = false;
    AdNetworkBehaviour behaviour;  // as it was when the ad loaded
    AdNetworkListeners listeners;
    bool shown = false;
  };
  struct Pending {
    double due = 0;  // real seconds
    std::uint64_t min_pass = 0;
    std::uint64_t order = 0;
    const char* kind = nullptr;  // null: the service's own timer, not a report
    Target target = Target::none;
    int id = 0;
    std::function<void()> run;
  };

  Impl(Engine& e) : engine(e) {}

  double now() const { return engine.time().unscaled_time(); }
  // Null once the handle has been destroyed. The pointer stays good while other views come and go,
  // since map nodes do not move, but not past a listener call that may destroy this view.
  View* view(int id) {
    auto it = views.find(id);
    return it == views.end() ? nullptr : &it->second;
  }
  Ad* ad(int id) {
    auto it = ads.find(id);
    return it == ads.end() ? nullptr : &it->second;
  }
  const AdNetworkBehaviour& behaviour(const std::string& unit_id) const {
    auto it = behaviours.find(unit_id);
    return it == behaviours.end() ? fallback : it->second;
  }
  bool alive(const Pending& p) const {
    switch (p.target) {
      case Target::none: return true;
      case Target::view: return views.count(p.id) > 0;
      case Target::ad: return ads.count(p.id) > 0;
    }
    return false;
  }
  // Reports wait for a later delivery pass, never the one running now.
  void queue(const char* kind, Target target, int id, double due, std::function<void()> run) {
    pending.push_back({due, passes + 1, next_order++, kind, target, id, std::move(run)});
  }

  // ---- banner views
  void load_view(int id);
  void schedule_refresh(int id);
  void pay_view(int id);

  Engine& engine;
  SimRandom random;
  AdNetworkBehaviour fallback;
  std::map<std::string, AdNetworkBehaviour> behaviours;
  // Loads check this flag, not initialised: a load in the same frame as initialise() is accepted,
  // while is_initialised() turns true with the report.
  bool initialise_asked = false;
  bool initialised = false;
  AppState app_state = AppState::foreground;
  std::map<int, std::function<void(AppState)>> app_listeners;
  int next_app_listener = 1;
  std::map<int, View> views;  // by id: oldest first
  std::map<int, Ad> ads;
  // Shared by views and ads and not reused, so an entry left in pending by a destroyed view cannot
  // reach a newer one.
  int next_id = 1;
  std::vector<Pending> pending;
  std::uint64_t passes = 0;
  std::uint64_t next_order = 0;
  std::map<std::string, std::size_t> delivered;
};

void AdNetwork::Impl::load_view(int id) {
  View* v = view(id);
  if (!v || v->loading) return;  // one on its way reports for both
  if (!initialise_asked) {
    // loading stays clear and no refresh is scheduled, so a load made too early has to be asked
    // for again after initialise().
    queue("load failed", Target::view, id, now(), [this, id] {
      if (View* v = view(id); v && v->listeners.load_failed)
        v->listeners.load_failed({kErrorNotInitialised, "The ad network is not initialised."});
    });
    return;
  }
  const AdNetworkBehaviour& b = behaviour(v->unit_id);
  v->loading = true;
  const double due = now() + b.load_latency;
  const bool online = device_online();
  if (online && random.fill(b.fill, b.fill_rate)) {
    queue("loaded", Target::view, id, due, [this, id, response = b.response] {
      View* v = view(id);
      v->loading = false;
      v->loaded = true;
      v->paid_for_load = false;
      // Scheduled before the listener is called: the listener may destroy the view, and
      // schedule_refresh() needs it to exist.
      schedule_refresh(id);
      if (v->listeners.loaded) {
        auto loaded = v->listeners.loaded;  // the listener may replace the listeners
        loaded(response);
      }
      // A view still on screen after hearing of its new ad shows it; one hidden on the report does not.
      if (View* after = view(id); after && after->shown) pay_view(id);
    });
  } else {
    queue("load failed", Target::view, id, due, [this, id, online] {
      View* v = view(id);
      // loaded is left alone: when a refresh fails, the view keeps the ad it already had, along
      // with whether that ad was paid.
      v->loading = false;
      schedule_refresh(id);  // a banner goes on trying at its refresh rate
      if (v->listeners.load_failed) {
        auto failed = v->listeners.load_failed;
        failed(online ? AdNetworkError{kErrorNoFill, "No fill."} : AdNetworkError{kErrorNetwork, "Network error."});
      }
    });
  }
}

void AdNetwork::Impl::schedule_refresh(int id) {
  View* v = view(id);
  const double every = behaviour(v->unit_id).refresh_seconds;
  if (every <= 0) return;
  // The serial matters when load() is called by hand. Say refresh_seconds is 30 and an ad arrives
  // at 0: timer 1 is due at 30. A manual load arriving at 11 starts timer 2, due at 41. At 30 the
  // first closure finds 2 instead of 1 and does nothing, so a single chain of refreshes goes on.
  const std::uint64_t serial = ++v->refresh_serial;
  queue(nullptr, Target::view, id, now() + every, [this, id, serial] {
    View* v = view(id);
    if (v->refresh_serial == serial) load_view(id);
  });
}

void AdNetwork::Impl::pay_view(int id) {
  View* v = view(id);
  // Called both from show() and when an ad arrives; whichever comes second pays. Hiding and
  // showing the same ad again finds paid_for_load set and adds nothing, until a refresh brings a
  // new ad and clears it.
  if (!v || !v->loaded || v->paid_for_load) return;
  v->paid_for_load = true;
  const AdNetworkBehaviour& b = behaviour(v->unit_id);
  const AdValue value{b.paid_micros, b.currency_code};
  // Paid, impression and click are separate entries, so a paid listener that destroys the view
  // silences the ones after it: begin_frame() checks each entry just before running it.
  queue("paid", Target::view, id, now(), [this, id, value] {
    if (auto& l = view(id)->listeners; l.paid) l.paid(value);
  });
  queue("impression", Target::view, id, now(), [this, id] {
    if (auto& l = view(id)->listeners; l.impression) l.impression();
  });
  if (b.clicked)
    queue("clicked", Target::view, id, now(), [this, id] {
      if (auto& l = view(id)->listeners; l.clicked) l.clicked();
    });
}

// ---------------------------------------------------------------- the service

AdNetwork& AdNetwork::of(Engine& engine) {
  if (auto* s = engine.system<AdNetwork>()) return *s;
  // The screen first: an ad that closes at a frame's start is reported in that same frame.
  AdScreen::of(engine);
  return engine.add_system<AdNetwork>(engine);
}

AdNetwork::AdNetwork(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

AdNetwork::~AdNetwork() {
  // The game's handles may outlive the service (engine teardown order): they are let go of here,
  // so their later destroy does nothing.
  for (auto& [id, v] : impl_->views)
    if (v.handle) v.handle->network_ = nullptr;
  for (auto& [id, a] : impl_->ads)
    if (a.handle) a.handle->network_ = nullptr;
}

void AdNetwork::seed(std::uint64_t seed) { impl_->random.seed(seed); }

void AdNetwork::set_default_behaviour(AdNetworkBehaviour behaviour) { impl_->fallback = std::move(behaviour); }

void AdNetwork::set_behaviour(const std::string& unit_id, AdNetworkBehaviour behaviour) {
  impl_->behaviours[unit_id] = std::move(behaviour);
}

const AdNetworkBehaviour& AdNetwork::behaviour(const std::string& unit_id) const { return impl_->behaviour(unit_id); }

bool AdNetwork::validate(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    parse_settings(settings, AdNetworkBehaviour{});
  });
}

bool AdNetwork::configure(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    ParsedSettings s = parse_settings(settings, impl_->fallback);
    if (s.seed) impl_->random.seed(*s.seed);
    if (s.off_main_thread) deliver_off_main_thread = *s.off_main_thread;
    impl_->fallback = std::move(s.fallback);
    for (auto& [id, b] : s.units) impl_->behaviours[id] = std::move(b);
  });
}

void AdNetwork::fix_all_fill(bool fill) {
  impl_->fallback.fill = fill;
  for (auto& [id, b] : impl_->behaviours) b.fill = fill;
}

void AdNetwork::initialise(std::function<void()> done) {
  if (!impl_->initialise_asked) log::info("ad network: initialising");
  impl_->initialise_asked = true;
  // Queued on every call, not just the first, so each caller's done is run.
  impl_->queue("initialised", Impl::Target::none, 0, impl_->now(), [this, done = std::move(done)] {
    impl_->initialised = true;
    if (done) done();
  });
}

bool AdNetwork::is_initialised() const { return impl_->initialised; }

std::unique_ptr<BannerView> AdNetwork::create_banner(const std::string& unit_id, BannerSize size,
                                                     BannerPosition position) {
  const int id = impl_->next_id++;
  std::unique_ptr<BannerView> handle(new BannerView(*this, id, unit_id, size, position));
  // The entry exists from here on, but nothing loads until the handle's load(). The raw pointer
  // stays right when the unique_ptr is moved, because the BannerView itself does not move.
  Impl::View& v = impl_->views[id];
  v.handle = handle.get();
  v.unit_id = unit_id;
  v.size = size;
  v.position = position;
  return handle;
}

// Serves both kinds of full-screen load. done is called in a later frame with either an ad and a
// null error, or a null ad and an error that lives only for that call.
void AdNetwork::load_full_screen(const std::string& unit_id, bool rewarded, LoadDone done) {
  using Target = Impl::Target;
  if (!impl_->initialise_asked) {
    impl_->queue("load failed", Target::none, 0, impl_->now(), [done = std::move(done)] {
      const AdNetworkError error{kErrorNotInitialised, "The ad network is not initialised."};
      if (done) done(nullptr, &error);
    });
    return;
  }
  const AdNetworkBehaviour& b = impl_->behaviour(unit_id);
  const double due = impl_->now() + b.load_latency;
  const bool online = device_online();
  if (!online || !impl_->random.fill(b.fill, b.fill_rate)) {
    impl_->queue("load failed", Target::none, 0, due, [online, done = std::move(done)] {
      const AdNetworkError error = online ? AdNetworkError{kErrorNoFill, "No fill."} : AdNetworkError{kErrorNetwork, "Network error."};
      if (done) done(nullptr, &error);
    });
    return;
  }
  // The ad comes into being only here, so an id and an ads entry exist just for loads that filled.
  // b is captured by value: the ad keeps the behaviour from the time of the request, whatever
  // set_behaviour() does during the latency.
  impl_->queue("loaded", Target::none, 0, due, [this, unit_id, rewarded, b, done = std::move(done)] {
    const int id = impl_->next_id++;
    std::unique_ptr<FullScreenAd> handle(new FullScreenAd(*this, id, unit_id, rewarded, b.response));
    Impl::Ad& a = impl_->ads[id];
    a.handle = handle.get();
    a.unit_id = unit_id;
    a.rewarded = rewarded;
    a.behaviour = b;
    // a must not be used after this call, because dropping the handle erases its entry.
    if (done) done(std::move(handle), nullptr);  // dropped by the caller: gone for the service too
  });
}

void AdNetwork::load_app_open(const std::string& unit_id, LoadDone done) {
  load_full_screen(unit_id, false, std::move(done));
}

void AdNetwork::load_rewarded_interstitial(const std::string& unit_id, std::vector<std::string> keywords, LoadDone done) {
  last_keywords_ = std::move(keywords);
  load_full_screen(unit_id, true, std::move(done));
}

int AdNetwork::on_app_state(std::function<void(AppState)> listener) {
  const int id = impl_->next_app_listener++;
  impl_->app_listeners[id] = std::move(listener);
  return id;
}

void AdNetwork::remove_app_state_listener(int id) { impl_->app_listeners.erase(id); }

void AdNetwork::set_app_state(AppState state) {
  if (state == impl_->app_state) return;
  // app_state() answers with the new state at once, while listeners hear of it in a later frame.
  // Going to the background and back within a frame queues two reports, each with its own captured
  // state.
  impl_->app_state = state;
  impl_->queue("app state", Impl::Target::none, 0, impl_->now(), [this, state] {
    // Those listening when the report arrives hear it; a copy, as a listener may remove itself.
    auto listeners = impl_->app_listeners;
    for (auto& [id, fn] : listeners)
      if (fn) fn(state);
  });
}

AppState AdNetwork::app_state() const { return impl_->app_state; }

std::vector<AdNetwork::ViewState> AdNetwork::views() const {
  std::vector<ViewState> out;
  for (const auto& [id, v] : impl_->views) out.push_back({v.unit_id, v.size, v.position, v.loaded, v.shown});
  return out;
}

std::size_t AdNetwork::pending_reports() const {
  // Leaves out refresh timers, whose kind is null, and reports for destroyed targets, which will
  // not be handed out. A report whose due time is still ahead counts as pending.
  return static_cast<std::size_t>(std::count_if(impl_->pending.begin(), impl_->pending.end(),
                                                [&](const Impl::Pending& p) { return p.kind && impl_->alive(p); }));
}

std::size_t AdNetwork::delivered(const std::string& kind) const {
  // kind is the text given to queue(), such as "load failed". A report counts even when no
  // listener was set for it.
  auto it = impl_->delivered.find(kind);
  return it == impl_->delivered.end() ? 0 : it->second;
}

void AdNetwork::begin_frame() {
  Impl& m = *impl_;
  ++m.passes;
  const double now = m.now();
  // Taken out of pending before anything runs, so closures can queue more without changing the
  // list being walked.
  std::vector<Impl::Pending> due = take_due(m.pending, now, m.passes);
  if (due.empty()) return;
  run_deliveries(deliver_off_main_thread, [&] {
    for (auto& p : due) {
      // A view or ad destroyed since its report was queued hears nothing more.
      if (!m.alive(p)) continue;
      if (p.kind) ++m.delivered[p.kind];
      p.run();
    }
  });
}

// ---------------------------------------------------------------- banner views

BannerView::~BannerView() { destroy(); }

void BannerView::listen(AdNetworkListeners listeners) {
  if (!network_) return;
  // Replaces the whole set. Reports already queued go to the listeners in place when they are
  // handed out, not to those set when they were queued.
  if (auto* v = network_->impl_->view(id_)) v->listeners = std::move(listeners);
}

void BannerView::load() {
  if (network_) network_->impl_->load_view(id_);
}

void BannerView::show() {
  if (!network_) return;
  auto* v = network_->impl_->view(id_);
  if (!v || v->shown) return;
  v->shown = true;
  network_->impl_->pay_view(id_);
}

void BannerView::hide() {
  if (!network_) return;
  // The refresh timer runs on while hidden, so ads keep loading; the newest one pays when the view
  // is next shown.
  if (auto* v = network_->impl_->view(id_)) v->shown = false;
}

bool BannerView::shown() const {
  const auto* v = network_ ? network_->impl_->view(id_) : nullptr;
  return v && v->shown;
}

bool BannerView::loaded() const {
  const auto* v = network_ ? network_->impl_->view(id_) : nullptr;
  return v && v->loaded;
}

void BannerView::destroy() {
  if (!network_) return;
  // Erasing the entry also silences its queued reports, since alive() no longer finds the id.
  // Clearing network_ makes a second call, such as the one from the destructor, do nothing.
  network_->impl_->views.erase(id_);
  network_ = nullptr;
}

bool BannerView::destroyed() const { return network_ == nullptr; }

// ---------------------------------------------------------------- full-screen ads

FullScreenAd::~FullScreenAd() { destroy(); }

void FullScreenAd::listen(AdNetworkListeners listeners) {
  if (!network_) return;
  if (auto* a = network_->impl_->ad(id_)) a->listeners = std::move(listeners);
}

bool FullScreenAd::can_show() const {
  const auto* a = network_ ? network_->impl_->ad(id_) : nullptr;
  return a && !a->shown;
}

// With no reward callback, watching a rewarded ad to its end queues no reward report.
void FullScreenAd::show() { show(nullptr); }

void FullScreenAd::show(std::function<void(const AdNetworkReward&)> on_reward) {
  if (!network_) return;
  using Target = AdNetwork::Impl::Target;
  AdNetwork::Impl& m = *network_->impl_;
  AdNetwork::Impl::Ad* a = m.ad(id_);
  if (!a) return;
  const int id = id_;
  auto failed = [&m, id](int code, const char* message) {
    m.queue("failed to open", Target::ad, id, m.now(), [&m, id, error = AdNetworkError{code, message}] {
      if (auto& l = m.ad(id)->listeners; l.failed_to_open) l.failed_to_open(error);
    });
  };
  if (a->shown) {
    failed(AdNetwork::kErrorAlreadyUsed, "The ad has already been shown.");
    return;
  }
  const AdNetworkBehaviour& b = a->behaviour;
  if (b.show_fails) {
    // A failure set by show_fails uses the ad up: a second show() then reports kErrorAlreadyUsed.
    a->shown = true;
    failed(AdNetwork::kErrorShowFailed, "The ad failed to show.");
    return;
  }
  ShownAd shown;
  shown.service = "ad network";
  shown.format = rewarded_ ? "rewarded interstitial" : "app open";
  shown.unit_id = unit_id_;
  shown.seconds = b.view_seconds;
  shown.rewarded = rewarded_;
  // The reward is tied to the ad like its other reports: if the handle is destroyed between the
  // end of the ad and the next frame, alive() drops it. The game has to hold the handle until the
  // reward is heard.
  auto watched = [&m, id, reward = b.reward, pays = rewarded_ && on_reward, on_reward] {
    if (!pays) return;
    m.queue("reward", Target::ad, id, m.now(), [on_reward, reward] { on_reward(reward); });
  };
  auto closed = [&m, id](bool) {
    m.queue("closed", Target::ad, id, m.now(), [&m, id] {
      if (auto& l = m.ad(id)->listeners; l.closed) l.closed();
    });
  };
  if (!AdScreen::of(m.engine).open(std::move(shown), std::move(watched), std::move(closed))) {
    failed(AdNetwork::kErrorShowFailed, "Another ad is on screen.");
    return;
  }
  // Set only once the screen has taken the ad, so a busy screen leaves it unused and can_show()
  // stays true.
  a->shown = true;
  // Each call becomes its own entry, and the listeners are fetched when it runs, so a listen()
  // made after show() still takes effect. The paid value, in contrast, is fixed at the show.
  auto report = [&m, id](const char* kind, auto call) {
    m.queue(kind, Target::ad, id, m.now(), [&m, id, call] { call(m.ad(id)->listeners); });
  };
  report("opened", [](AdNetworkListeners& l) { if (l.opened) l.opened(); });
  report("impression", [](AdNetworkListeners& l) { if (l.impression) l.impression(); });
  report("paid", [value = AdValue{b.paid_micros, b.currency_code}](AdNetworkListeners& l) {
    if (l.paid) l.paid(value);
  });
  if (b.clicked) report("clicked", [](AdNetworkListeners& l) { if (l.clicked) l.clicked(); });
}

void FullScreenAd::destroy() {
  if (!network_) return;
  network_->impl_->ads.erase(id_);
  network_ = nullptr;
}

bool FullScreenAd::destroyed() const { return network_ == nullptr; }

}  // namespace platform
