#include "platform/services/secondary_ad_network.h"

#include "platform/device/log.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_screen.h"
#include "platform/services/report_thread.h"
#include "platform/services/settings_fields.h"
#include "platform/services/sim_random.h"
#include "platform/services/unit_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace platform {

const char* secondary_error_name(SecondaryInitError e) {
  switch (e) {
    case SecondaryInitError::internal_error: return "INTERNAL_ERROR";
    case SecondaryInitError::invalid_argument: return "INVALID_ARGUMENT";
    case SecondaryInitError::ad_blocker_detected: return "AD_BLOCKER_DETECTED";
  }
  // Reached only by a value outside the enumeration; without a default label above, a compiler can
  // warn about an enumerator that has no case.
  return "?";
}

const char* secondary_error_name(SecondaryLoadError e) {
  switch (e) {
    case SecondaryLoadError::initialize_failed: return "INITIALIZE_FAILED";
    case SecondaryLoadError::internal_error: return "INTERNAL_ERROR";
    case SecondaryLoadError::invalid_argument: return "INVALID_ARGUMENT";
    case SecondaryLoadError::no_fill: return "NO_FILL";
    case SecondaryLoadError::timeout: return "TIMEOUT";
  }
  return "?";
}

const char* secondary_error_name(SecondaryShowError e) {
  switch (e) {
    case SecondaryShowError::not_initialized: return "NOT_INITIALIZED";
    case SecondaryShowError::not_ready: return "NOT_READY";
    case SecondaryShowError::video_player_error: return "VIDEO_PLAYER_ERROR";
    case SecondaryShowError::invalid_argument: return "INVALID_ARGUMENT";
    case SecondaryShowError::no_connection: return "NO_CONNECTION";
    case SecondaryShowError::already_showing: return "ALREADY_SHOWING";
    case SecondaryShowError::internal_error: return "INTERNAL_ERROR";
  }
  return "?";
}

const char* secondary_completion_name(SecondaryShowCompletion c) {
  switch (c) {
    case SecondaryShowCompletion::completed: return "COMPLETED";
    case SecondaryShowCompletion::skipped: return "SKIPPED";
    case SecondaryShowCompletion::unknown: return "UNKNOWN";
  }
  return "?";
}

namespace {

// The match is exact and in lower case; any other text is refused with the list of accepted words.
SecondaryShowCompletion parse_completion(const nlohmann::json& v) {
  const std::string t = settings::text(v);
  if (t == "completed") return SecondaryShowCompletion::completed;
  if (t == "skipped") return SecondaryShowCompletion::skipped;
  if (t == "unknown") return SecondaryShowCompletion::unknown;
  settings::refuse("\"completed\", \"skipped\" or \"unknown\"", v);
}

SecondaryPlacementBehaviour parse_behaviour(const nlohmann::json& j, SecondaryPlacementBehaviour b) {
  namespace st = settings;
  st::fields(j, [&](const std::string& name, const nlohmann::json& v) {
    if (name == "fill_rate") b.fill_rate = st::number_in(v, 0, 1);
    else if (name == "fill") b.fill = v.is_null() ? std::nullopt : std::optional<bool>(st::boolean(v));
    else if (name == "load_latency") b.load_latency = st::number_in(v, 0, st::kMaxLatency);
    else if (name == "view_seconds") b.view_seconds = st::number_in(v, 0, st::kMaxViewSeconds);
    else if (name == "ends") b.ends = parse_completion(v);
    else if (name == "clicked") b.clicked = st::boolean(v);
    else st::unknown_field();
  });
  return b;
}

struct ParsedSettings : settings::UnitSettings<SecondaryPlacementBehaviour> {
  std::optional<bool> supported, init_fails;
  std::optional<std::string> platform_name;
};

ParsedSettings parse_settings(const nlohmann::json& settings, const SecondaryPlacementBehaviour& fallback) {
  namespace st = platform::settings;
  ParsedSettings out;
  // Returns true when the name is one of this service's own settings and was read here, false when
  // it is not.
  auto own = [&](const std::string& name, const nlohmann::json& v) {
    if (name == "supported") out.supported = st::boolean(v);
    else if (name == "platform_name") out.platform_name = st::text(v);
    else if (name == "init_fails") out.init_fails = st::boolean(v);
    else return false;
    return true;
  };
  // Assigns the base part only; the fields that `own` filled during the parse belong to the
  // derived part and are left alone.
  static_cast<st::UnitSettings<SecondaryPlacementBehaviour>&>(out) =
      st::parse_unit_settings(settings, fallback, "placements", parse_behaviour, own);
  return out;
}

}  // namespace

struct SecondaryAdNetwork::Impl {
  // `failed` is not final: initialise() starts over from it, whereas `done` stays.
  enum class Init { not_asked, initialising, done, failed };
  using Call = std::function<void(SecondaryAdsListener*)>;

  // A callback on its way; its listener is cleared when forgotten, the service's own change still runs.
  struct Pending {
    double due = 0;
    // The first delivery pass it may run in, however early it is due.
    std::uint64_t min_pass = 0;
    // Settles the order of reports with equal due times.
    std::uint64_t order = 0;
    SecondaryAdsListener* listener = nullptr;
    Call run;
  };
  struct Waiting {
    std::string placement;
    SecondaryAdsListener* listener = nullptr;
  };

  explicit Impl(Engine& e) : engine(e) {}
  double now() const { return engine.time().unscaled_time(); }
  // A placement without a behaviour of its own reads the fallback, and no entry is made for it, so
  // later changes of the fallback still reach it.
  const SecondaryPlacementBehaviour& behaviour(const std::string& placement) const {
    auto it = behaviours.find(placement);
    return it == behaviours.end() ? fallback : it->second;
  }
  // The pass number keeps a callback from running in the pass that queued it. Queued between
  // frames with passes at 7 it gets 8, and the next begin_frame() counts up to 8 and may run it;
  // queued by a callback during pass 8 it gets 9 and waits a frame.
  void queue(SecondaryAdsListener* listener, double due, Call run) {
    pending.push_back({due, passes + 1, next_order++, listener, std::move(run)});
  }
  void start_load(const std::string& placement, SecondaryAdsListener* listener);

  Engine& engine;
  SimRandom random;
  SecondaryPlacementBehaviour fallback;
  std::map<std::string, SecondaryPlacementBehaviour> behaviours;
  Init init = Init::not_asked;
  std::string game_id;
  bool test_mode = false;
  std::vector<Waiting> waiting;
  std::map<std::string, bool> loaded;  // by placement
  // An entry lives from the opening of the screen until the ad closes; its listener is null once
  // forgotten.
  std::map<int, SecondaryAdsListener*> showing;  // by show, who hears how it ends
  int next_show = 1;
  // Empty while no banner is shown.
  std::string banner;
  std::vector<Pending> pending;
  std::vector<Pending> delivering;
  std::uint64_t passes = 0;
  std::uint64_t next_order = 0;
};

void SecondaryAdNetwork::Impl::start_load(const std::string& placement, SecondaryAdsListener* listener) {
  const SecondaryPlacementBehaviour& b = behaviour(placement);
  const double due = now() + b.load_latency;
  const bool online = device_online();
  // The connection and the fill are settled when the load starts, so going offline during the
  // latency changes nothing. Offline, the random source is not asked at all.
  if (online && random.fill(b.fill, b.fill_rate)) {
    queue(listener, due, [this, placement](SecondaryAdsListener* l) {
      // Set at delivery, so is_loaded() stays false during the latency; it is set even if the
      // listener has been forgotten.
      loaded[placement] = true;
      if (l) l->OnSecondaryAdsAdLoaded(placement);
    });
  } else {
    queue(listener, due, [placement, online](SecondaryAdsListener* l) {
      if (!l) return;
      if (online) l->OnSecondaryAdsFailedToLoad(placement, SecondaryLoadError::no_fill, "No fill for placement " + placement);
      else l->OnSecondaryAdsFailedToLoad(placement, SecondaryLoadError::internal_error, "No network connection");
    });
  }
}

SecondaryAdNetwork& SecondaryAdNetwork::of(Engine& engine) {
  if (auto* s = engine.system<SecondaryAdNetwork>()) return *s;
  // The screen first: an ad that closes at a frame's start is reported in that same frame.
  AdScreen::of(engine);
  return engine.add_system<SecondaryAdNetwork>(engine);
}

SecondaryAdNetwork::SecondaryAdNetwork(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
SecondaryAdNetwork::~SecondaryAdNetwork() = default;

void SecondaryAdNetwork::seed(std::uint64_t seed) { impl_->random.seed(seed); }

void SecondaryAdNetwork::set_default_behaviour(SecondaryPlacementBehaviour behaviour) {
  impl_->fallback = std::move(behaviour);
}

void SecondaryAdNetwork::set_behaviour(const std::string& placement, SecondaryPlacementBehaviour behaviour) {
  impl_->behaviours[placement] = std::move(behaviour);
}

const SecondaryPlacementBehaviour& SecondaryAdNetwork::behaviour(const std::string& placement) const {
  return impl_->behaviour(placement);
}

bool SecondaryAdNetwork::validate(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    // No instance exists here, so the parse starts from a default behaviour instead of the current
    // fallback.
    parse_settings(settings, SecondaryPlacementBehaviour{});
  });
}

bool SecondaryAdNetwork::configure(const nlohmann::json& settings, std::string* error) {
  return platform::settings::checked(error, [&] {
    // The parse is complete before the first assignment, so a refused setting changes nothing. A
    // placement named in the settings has its behaviour replaced as a whole; the others stay as
    // they are.
    ParsedSettings s = parse_settings(settings, impl_->fallback);
    if (s.supported) supported = *s.supported;
    if (s.platform_name) platform_name = *s.platform_name;
    if (s.init_fails) init_fails = *s.init_fails;
    if (s.seed) impl_->random.seed(*s.seed);
    if (s.off_main_thread) deliver_off_main_thread = *s.off_main_thread;
    impl_->fallback = std::move(s.fallback);
    for (auto& [id, b] : s.units) impl_->behaviours[id] = std::move(b);
  });
}

// Affects loads started from now on, as a queued one already has its outcome. A behaviour set
// later brings its own `fill` again.
void SecondaryAdNetwork::fix_all_fill(bool fill) {
  impl_->fallback.fill = fill;
  for (auto& [id, b] : impl_->behaviours) b.fill = fill;
}

void SecondaryAdNetwork::initialise(const std::string& game_id, bool test_mode, SecondaryAdsListener* listener) {
  Impl& m = *impl_;
  // Already initialised: the game id and test mode given now are ignored, and the listener still
  // hears of completion at the next frame.
  if (m.init == Impl::Init::done) {
    m.queue(listener, m.now(), [](SecondaryAdsListener* l) {
      if (l) l->OnInitializationComplete();
    });
    return;
  }
  if (m.init == Impl::Init::initialising) return;  // the first call reports
  m.init = Impl::Init::initialising;
  m.game_id = game_id;
  m.test_mode = test_mode;
  log::info("secondary ad network: initialising game id {}{}", AdMediation::masked(game_id),
            test_mode ? " in test mode" : "");
  // Decided at the call, so switching init_fails before the callback runs has no effect on this
  // attempt.
  const bool fails = init_fails || game_id.empty();
  m.queue(listener, m.now(), [this, fails, empty = game_id.empty()](SecondaryAdsListener* l) {
    Impl& m = *impl_;
    m.init = fails ? Impl::Init::failed : Impl::Init::done;
    std::vector<Impl::Waiting> waiting;
    // Taken out before any listener is called. A load() made from inside a callback finds the
    // state already settled, so it takes its own path and does not add to the list being walked.
    waiting.swap(m.waiting);
    if (fails) {
      if (l) {
        if (empty) l->OnInitializationFailed(SecondaryInitError::invalid_argument, "The game id is empty.");
        else l->OnInitializationFailed(SecondaryInitError::internal_error, "Initialization failed.");
      }
      // These failures are queued, not called here, so they arrive in a later frame than the
      // initialisation failure itself.
      for (const auto& w : waiting)
        m.queue(w.listener, m.now(), [placement = w.placement](SecondaryAdsListener* wl) {
          if (wl) wl->OnSecondaryAdsFailedToLoad(placement, SecondaryLoadError::initialize_failed,
                                                 "The network did not initialise.");
        });
      return;
    }
    if (l) l->OnInitializationComplete();
    // The load latency of a waiting placement counts from here, not from its load() call.
    for (const auto& w : waiting) m.start_load(w.placement, w.listener);
  });
}

bool SecondaryAdNetwork::is_initialised() const { return impl_->init == Impl::Init::done; }
const std::string& SecondaryAdNetwork::game_id() const { return impl_->game_id; }
bool SecondaryAdNetwork::test_mode() const { return impl_->test_mode; }

void SecondaryAdNetwork::load(const std::string& placement, SecondaryAdsListener* listener) {
  Impl& m = *impl_;
  switch (m.init) {
    case Impl::Init::not_asked:
    // Nothing is reported for such a load until an initialise() call has been answered.
    case Impl::Init::initialising: m.waiting.push_back({placement, listener}); return;
    case Impl::Init::failed:
      m.queue(listener, m.now(), [placement](SecondaryAdsListener* l) {
        if (l) l->OnSecondaryAdsFailedToLoad(placement, SecondaryLoadError::initialize_failed,
                                             "The network did not initialise.");
      });
      return;
    case Impl::Init::done: m.start_load(placement, listener); return;
  }
}

void SecondaryAdNetwork::show(const std::string& placement, SecondaryAdsListener* listener) {
  Impl& m = *impl_;
  // Error and message are copied into the callback because it runs after show() has returned.
  auto failure = [&](SecondaryShowError error, std::string message) {
    m.queue(listener, m.now(), [placement, error, message](SecondaryAdsListener* l) {
      if (l) l->OnSecondaryAdsShowFailure(placement, error, message);
    });
  };
  if (m.init != Impl::Init::done) return failure(SecondaryShowError::not_initialized, "The network is not initialised.");
  if (!m.loaded[placement]) return failure(SecondaryShowError::not_ready, "Placement " + placement + " is not ready.");
  const SecondaryPlacementBehaviour& b = m.behaviour(placement);
  ShownAd shown;
  shown.service = "secondary ad network";
  shown.format = "video";
  shown.unit_id = placement;
  shown.seconds = b.view_seconds;
  // Numbers this show, so that its end finds its own listener even if the same placement is shown
  // again later.
  const int show = m.next_show++;
  // Called when the ad closes. The configured ending applies only to an ad watched to the end; one
  // cut short counts as skipped. `ends` is captured by value because `b` refers to a behaviour
  // that may be changed while the ad is on screen.
  auto closed = [&m, show, placement, ends = b.ends](bool watched) {
    const auto completion = watched ? ends : SecondaryShowCompletion::skipped;
    auto it = m.showing.find(show);
    // Looked up by number, not captured, so that a forget() made while the ad is on screen takes
    // effect here.
    SecondaryAdsListener* l = it == m.showing.end() ? nullptr : it->second;
    m.showing.erase(show);
    m.queue(l, m.now(), [placement, completion](SecondaryAdsListener* l) {
      if (l) l->OnSecondaryAdsShowComplete(placement, completion);
    });
  };
  if (!AdScreen::of(m.engine).open(std::move(shown), {}, std::move(closed)))
    return failure(SecondaryShowError::already_showing, "Another ad is on screen.");
  // Used up only once the screen has taken the ad: a show refused because another ad is up leaves
  // the placement loaded for a new try.
  m.loaded[placement] = false;
  m.showing[show] = listener;
  m.queue(listener, m.now(), [placement](SecondaryAdsListener* l) {
    if (l) l->OnSecondaryAdsShowStart(placement);
  });
  // Due at the same time as the start report but queued after it, so the listener hears of the
  // start first.
  if (b.clicked)
    m.queue(listener, m.now(), [placement](SecondaryAdsListener* l) {
      if (l) l->OnSecondaryAdsShowClick(placement);
    });
}

void SecondaryAdNetwork::show_banner(const std::string& placement) {
  impl_->banner = placement;
  log::info("secondary ad network: banner {} shown", AdMediation::masked(placement));
}

void SecondaryAdNetwork::hide_banner() { impl_->banner.clear(); }

const std::string& SecondaryAdNetwork::banner_shown() const { return impl_->banner; }

// Clears the pointer in each list that holds one but keeps the entries, because their callbacks
// also change the service's state: a load still becomes ready and an initialisation still
// completes.
void SecondaryAdNetwork::forget(SecondaryAdsListener* listener) {
  if (!listener) return;
  Impl& m = *impl_;
  for (auto* list : {&m.pending, &m.delivering})
    for (auto& p : *list)
      if (p.listener == listener) p.listener = nullptr;
  for (auto& w : m.waiting)
    if (w.listener == listener) w.listener = nullptr;
  for (auto& [show, l] : m.showing)
    if (l == listener) l = nullptr;
}

bool SecondaryAdNetwork::is_loaded(const std::string& placement) const {
  auto it = impl_->loaded.find(placement);
  return it != impl_->loaded.end() && it->second;
}

// Loads waiting for initialisation and ads still on screen are not counted.
std::size_t SecondaryAdNetwork::pending_reports() const { return impl_->pending.size(); }

void SecondaryAdNetwork::begin_frame() {
  Impl& m = *impl_;
  // Counted up before the take-out, so callbacks queued since the last pass become eligible now.
  ++m.passes;
  const double now = m.now();
  std::vector<Impl::Pending> due = take_due(m.pending, now, m.passes);
  if (due.empty()) return;
  // Kept where forget() sees it: a listener may forget itself, or another, while this frame's
  // callbacks are handed out.
  m.delivering = std::move(due);
  try {
    run_deliveries(deliver_off_main_thread, [&] {
      // Each listener is read when its turn comes, so a forget() made by an earlier callback
      // already applies to the later ones.
      for (std::size_t i = 0; i < m.delivering.size(); ++i) m.delivering[i].run(m.delivering[i].listener);
    });
  } catch (...) {
    // A listener that throws ends the pass: the callbacks after it are dropped, not tried again in
    // the next frame.
    m.delivering.clear();
    throw;
  }
  m.delivering.clear();
}

}  // namespace platform
