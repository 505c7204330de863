#pragma once
// The simulated ad mediation service: full-screen units (interstitial, rewarded, app-open) loaded,
// checked and shown by unit id, and banners and medium rectangles created by unit id. What an
// advertiser would do is data (fill, latency, revenue, network), and fill decisions come from a
// seedable random source so runs repeat. Reports are queued and handed to the listeners of their
// kind at the start of a later frame, never inside the call that caused them, as the real service
// calls back on the main thread after the call has returned. Each engine has its own.
#include "platform/engine/engine.h"
#include "platform/services/sim_random.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class AdFormat { interstitial, rewarded, app_open, banner, mrec };

enum class AdEvent {
  initialised,
  loaded,
  load_failed,
  displayed,
  display_failed,
  clicked,
  hidden,
  revenue_paid,
  received_reward,
};

const char* ad_format_name(AdFormat format);
const char* ad_event_name(AdEvent event);

struct AdReport {
  AdEvent event = AdEvent::loaded;
  AdFormat format = AdFormat::interstitial;
  std::string unit_id;
  // load_failed, display_failed
  int error_code = 0;
  std::string error_message;
  // loaded, displayed, clicked, hidden, revenue_paid: who served the ad
  std::string network_name;
  std::string country_code;
  double revenue = 0;  // revenue_paid: US dollars for this one impression
  // received_reward
  std::string reward_label;
  int reward_amount = 0;
  double time = 0;  // the engine's real seconds when delivered
};

// How a unit's advertisers behave. Without a fixed fill, each load fills with fill_rate.
struct AdUnitBehaviour {
  double fill_rate = 1.0;
  std::optional<bool> fill;
  double load_latency = 0;  // real seconds from the load to its report
  double view_seconds = 0;  // real seconds an ad stays on screen; it is closed a frame later at least
  bool display_fails = false;
  bool clicked = false;  // the player taps the ad while it is shown
  double revenue = 0.001;
  std::string network_name = "SimNetwork";
  std::string country_code = "US";
  std::string reward_label = "coins";
  int reward_amount = 1;
};

class AdMediation : public System {
 public:
  // Error codes of failed loads and shows.
  static constexpr int kErrorNoFill = 204;
  static constexpr int kErrorNotInitialised = -5601;
  static constexpr int kErrorAdNotReady = -24;
  static constexpr int kErrorDisplayFailed = -23;
  static constexpr int kErrorNoNetwork = -1009;

  using Listener = std::function<void(const AdReport&)>;

  // The engine's service, added on first use: not initialised, every unit filling at once.
  static AdMediation& of(Engine& engine);
  explicit AdMediation(Engine& engine) : engine_(engine) {}

  // ---- behaviour (tests, scenarios, the settings file)
  void seed(std::uint64_t seed);
  void set_default_behaviour(AdUnitBehaviour behaviour) { default_ = std::move(behaviour); }
  void set_behaviour(const std::string& unit_id, AdUnitBehaviour behaviour);
  const AdUnitBehaviour& behaviour(const std::string& unit_id) const;
  // {"seed": 7, "default": {...}, "units": {"unit id": {...}}}, each {...} with the fields of
  // AdUnitBehaviour by name (fill: true/false; absent fields keep the default's). False, with
  // the reason in *error, when a field has the wrong type; nothing is changed then.
  bool configure(const nlohmann::json& settings, std::string* error = nullptr);
  // Whether configure would take these settings; changes nothing.
  static bool validate(const nlohmann::json& settings, std::string* error = nullptr);
  // Every later load of every unit fills (or fails), whatever the behaviours said.
  void fix_all_fill(bool fill);
  // Listeners hear their reports on a short-lived worker thread (see report_thread.h).
  bool deliver_off_main_thread = false;

  // ---- the service as the game sees it
  void set_sdk_key(std::string key);
  void set_user_id(std::string user_id);
  void initialise();
  bool is_initialised() const { return initialised_; }

  void load_interstitial(const std::string& unit_id) { load(AdFormat::interstitial, unit_id); }
  bool is_interstitial_ready(const std::string& unit_id) const { return is_ready(AdFormat::interstitial, unit_id); }
  void show_interstitial(const std::string& unit_id) { show(AdFormat::interstitial, unit_id); }
  void load_rewarded(const std::string& unit_id) { load(AdFormat::rewarded, unit_id); }
  bool is_rewarded_ready(const std::string& unit_id) const { return is_ready(AdFormat::rewarded, unit_id); }
  void show_rewarded(const std::string& unit_id) { show(AdFormat::rewarded, unit_id); }
  void load_app_open(const std::string& unit_id) { load(AdFormat::app_open, unit_id); }
  bool is_app_open_ready(const std::string& unit_id) const { return is_ready(AdFormat::app_open, unit_id); }
  void show_app_open(const std::string& unit_id) { show(AdFormat::app_open, unit_id); }

  // Full-screen formats only; a load while one is on its way is dropped (that one will report).
  void load(AdFormat format, const std::string& unit_id);
  bool is_ready(AdFormat format, const std::string& unit_id) const;
  // Not ready: display failed. Ready: the ad is used up and a fresh load is needed for the next.
  // The ad goes on the AdScreen: displayed and revenue paid at once, hidden when it leaves the
  // screen, and the rewarded unit's reward only when it was watched to its end. Another ad on
  // screen makes the show fail (the ad stays ready).
  void show(AdFormat format, const std::string& unit_id);

  // Banners and medium rectangles load once created; a shown one pays an impression per show.
  void create_banner(const std::string& unit_id, const std::string& position) {
    create_view(AdFormat::banner, unit_id, position);
  }
  void create_mrec(const std::string& unit_id, const std::string& position) {
    create_view(AdFormat::mrec, unit_id, position);
  }
  void create_view(AdFormat format, const std::string& unit_id, const std::string& position);
  void set_view_extra_parameter(const std::string& unit_id, const std::string& key, std::string value);
  void show_view(const std::string& unit_id);
  void hide_view(const std::string& unit_id);
  bool is_view_shown(const std::string& unit_id) const;
  std::string view_extra_parameter(const std::string& unit_id, const std::string& key) const;
  std::string view_position(const std::string& unit_id) const;
  // The banners and medium rectangles created so far, by unit id (tests, the desktop overlay).
  struct ViewState {
    std::string unit_id;
    AdFormat format = AdFormat::banner;
    std::string position;
    std::map<std::string, std::string> extras;
    bool loaded = false;
    bool shown = false;
  };
  std::vector<ViewState> views() const;

  // Listeners of one report kind of one format (initialised: any format). Adding one twice makes
  // it run twice. The id removes it.
  int on(AdFormat format, AdEvent event, Listener listener);
  int on_initialised(std::function<void()> listener);
  void remove_listener(int id);

  // The reports handed out, in order: the most recent kKeptReports, so a long session keeps no
  // more. The counts cover every report since the start.
  static constexpr std::size_t kKeptReports = 4096;
  const std::deque<AdReport>& delivered() const { return delivered_; }
  std::size_t count(AdFormat format, AdEvent event) const;
  std::size_t pending_reports() const { return queue_.size(); }

  // "abcd…": enough to tell two keys apart in a log, not enough to use one.
  static std::string masked(const std::string& secret);

  void begin_frame() override;

 private:
  struct Queued {
    AdReport report;
    double due;             // real seconds
    std::uint64_t min_pass;  // the first delivery pass that may hand it out
    std::uint64_t order;
    std::function<void()> apply;  // the service's own state change, just before the listeners
  };
  struct Unit {
    bool loading = false;
    bool ready = false;
  };
  struct View {
    AdFormat format = AdFormat::banner;
    std::string position;
    std::map<std::string, std::string> extras;
    bool loaded = false;
    bool shown = false;
  };
  struct Registered {
    int id;
    AdFormat format;
    AdEvent event;
    bool any_format;
    Listener fn;
  };

  struct Settings;
  static Settings parse(const nlohmann::json& settings, const AdUnitBehaviour& fallback);
  static std::string key(AdFormat format, const std::string& unit_id);
  bool decide_fill(const AdUnitBehaviour& b);
  // Due at `due` real seconds and at the earliest `passes_later` delivery passes from now.
  void queue(AdReport report, double due, std::uint64_t passes_later = 1, std::function<void()> apply = {});
  AdReport report(AdEvent event, AdFormat format, const std::string& unit_id, const AdUnitBehaviour& b) const;
  void deliver(AdReport report);
  void start_view_load(const std::string& unit_id);
  void pay_view_impression(const std::string& unit_id);

  Engine& engine_;
  std::string key_;
  std::string user_id_;
  bool initialised_ = false;
  bool initialising_ = false;
  AdUnitBehaviour default_;
  std::map<std::string, AdUnitBehaviour> behaviours_;
  std::map<std::string, Unit> units_;  // by format and unit id
  std::map<std::string, View> views_;  // by unit id
  SimRandom random_;
  std::vector<Queued> queue_;
  std::uint64_t passes_ = 0;
  std::uint64_t next_order_ = 0;
  std::vector<Registered> listeners_;
  int next_listener_ = 1;
  std::deque<AdReport> delivered_;
  std::map<std::pair<AdFormat, AdEvent>, std::size_t> delivered_counts_;
};

}  // namespace platform
