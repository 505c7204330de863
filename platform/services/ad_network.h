#pragma once
// The simulated ad network, used directly (not through the mediation service): banner views of
// three sizes, app-open ads and rewarded interstitials, and the app's foreground/background
// reports. Like the mediation service, what advertisers do is data (fill, latency, refresh,
// paid values) drawn from a seedable source, and every report reaches its listener at the start of
// a later frame on the main thread, never inside the call that caused it. Each engine has its own.
//
// Views and ads are handles owned by the game: a BannerView destroys its view when it goes, and
// an ad whose handle is dropped is gone for the service too (its pending reports are dropped).
#include "platform/engine/engine.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class BannerSize { standard, medium_rectangle, anchored_adaptive };
enum class BannerPosition { top, bottom, top_left, top_right, bottom_left, bottom_right, center };
enum class AppState { foreground, background };

const char* banner_size_name(BannerSize size);
const char* banner_position_name(BannerPosition position);
const char* app_state_name(AppState state);
// "top", "bottom-left"...; absent for anything else.
std::optional<BannerPosition> parse_banner_position(const std::string& text);

struct AdNetworkError {
  int code = 0;
  std::string message;
};

// A paid report: the value of one impression in micro-units of the currency.
struct AdValue {
  std::int64_t micros = 0;
  std::string currency_code = "USD";
};

struct AdNetworkReward {
  std::string type = "coins";
  double amount = 1;
};

// The reports a view or a full-screen ad can give; unset ones are not called.
struct AdNetworkListeners {
  std::function<void(const std::string& response)> loaded;  // banner views only
  std::function<void(const AdNetworkError&)> load_failed;    // banner views only
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(const AdNetworkError&)> failed_to_open;  // full-screen ads only
};

// How a unit's advertisers behave. Without a fixed fill, each load fills with fill_rate.
struct AdNetworkBehaviour {
  double fill_rate = 1.0;
  std::optional<bool> fill;
  double load_latency = 0;       // real seconds from a load to its report
  double refresh_seconds = 0;    // banner views: a shown-or-not view loads a new ad this often; 0: never
  double view_seconds = 0;       // full-screen ads: the countdown on screen
  bool show_fails = false;
  bool clicked = false;
  std::int64_t paid_micros = 1000;
  std::string currency_code = "USD";
  std::string response = "SimNetwork adapter";  // the response's text of a loaded ad
  AdNetworkReward reward;
};

class AdNetwork;

class BannerView {
 public:
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  ~BannerView();

  const std::string& unit_id() const { return unit_id_; }
  BannerSize size() const { return size_; }
  BannerPosition position() const { return position_; }
  void listen(AdNetworkListeners listeners);
  // An empty request: loads an ad; later refreshes load again by themselves.
  void load();
  void show();
  void hide();
  bool shown() const;
  bool loaded() const;
  void destroy();
  bool destroyed() const;

 private:
  friend class AdNetwork;
  BannerView(AdNetwork& network, int id, std::string unit_id, BannerSize size, BannerPosition position)
      : network_(&network), id_(id), unit_id_(std::move(unit_id)), size_(size), position_(position) {}
  AdNetwork* network_;
  int id_;
  std::string unit_id_;
  BannerSize size_;
  BannerPosition position_;
};

// An app-open ad or a rewarded interstitial that loaded; can be shown once.
class FullScreenAd {
 public:
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;
  ~FullScreenAd();

  const std::string& unit_id() const { return unit_id_; }
  bool rewarded() const { return rewarded_; }
  // The response's text of the load that brought it.
  const std::string& response() const { return response_; }
  void listen(AdNetworkListeners listeners);
  bool can_show() const;
  void show();
  // Rewarded interstitials: `on_reward` runs when the ad was watched to its end.
  void show(std::function<void(const AdNetworkReward&)> on_reward);
  void destroy();
  bool destroyed() const;

 private:
  friend class AdNetwork;
  FullScreenAd(AdNetwork& network, int id, std::string unit_id, bool rewarded, std::string response)
      : network_(&network), id_(id), unit_id_(std::move(unit_id)), rewarded_(rewarded), response_(std::move(response)) {}
  AdNetwork* network_;
  int id_;
  std::string unit_id_;
  bool rewarded_;
  std::string response_;
};

class AdNetwork : public System {
 public:
  static constexpr int kErrorNoFill = 3;
  static constexpr int kErrorNotInitialised = 1;
  static constexpr int kErrorAlreadyUsed = 19;
  static constexpr int kErrorShowFailed = 20;

  // The ad network's published test units, as the game's test switch puts them in.
  static constexpr const char* kTestBanner = "net-test-banner";
  static constexpr const char* kTestAppOpen = "net-test-app-open";
  static constexpr const char* kTestRewardedInterstitial = "net-test-rewarded-interstitial";

  static AdNetwork& of(Engine& engine);
  explicit AdNetwork(Engine& engine);
  ~AdNetwork() override;

  // ---- behaviour (tests, scenarios, the services file)
  void seed(std::uint64_t seed);
  void set_default_behaviour(AdNetworkBehaviour behaviour);
  void set_behaviour(const std::string& unit_id, AdNetworkBehaviour behaviour);
  const AdNetworkBehaviour& behaviour(const std::string& unit_id) const;
  // {"seed": 7, "default": {...}, "units": {"unit id": {...}}} with AdNetworkBehaviour's fields by
  // name ("reward": {"type", "amount"}). False with the reason when a field is wrong; nothing changes.
  bool configure(const nlohmann::json& settings, std::string* error = nullptr);
  // Whether configure would take these settings; changes nothing.
  static bool validate(const nlohmann::json& settings, std::string* error = nullptr);
  // Every later load of every unit fills (or fails), whatever the behaviours said.
  void fix_all_fill(bool fill);
  // Listeners and completions run on a short-lived worker thread (see report_thread.h).
  bool deliver_off_main_thread = false;

  // ---- the service as the game sees it
  // Completes at a later frame; a second call completes too (the service is already up). Loads
  // asked for before the first call fail as not initialised.
  void initialise(std::function<void()> done);
  bool is_initialised() const;

  std::unique_ptr<BannerView> create_banner(const std::string& unit_id, BannerSize size, BannerPosition position);
  // `done` gets the ad, or an error (and no ad).
  using LoadDone = std::function<void(std::unique_ptr<FullScreenAd> ad, const AdNetworkError* error)>;
  void load_app_open(const std::string& unit_id, LoadDone done);
  // `keywords` travel with the request (the service keeps the last one for a look).
  void load_rewarded_interstitial(const std::string& unit_id, std::vector<std::string> keywords, LoadDone done);
  const std::vector<std::string>& last_keywords() const { return last_keywords_; }

  // Foreground/background reports: every listener hears each change at a later frame.
  int on_app_state(std::function<void(AppState)> listener);
  void remove_app_state_listener(int id);
  // The device's side: the app left or came back to the foreground (no report when unchanged).
  void set_app_state(AppState state);
  AppState app_state() const;

  // ---- looking on (tests, the desktop overlay)
  struct ViewState {
    std::string unit_id;
    BannerSize size = BannerSize::standard;
    BannerPosition position = BannerPosition::top;
    bool loaded = false;
    bool shown = false;
  };
  // The live views, oldest first.
  std::vector<ViewState> views() const;
  std::size_t pending_reports() const;
  // Reports handed out so far, by kind ("loaded", "paid", "app state"...).
  std::size_t delivered(const std::string& kind) const;

  void begin_frame() override;

 private:
  friend class BannerView;
  friend class FullScreenAd;
  struct Impl;
  void load_full_screen(const std::string& unit_id, bool rewarded, LoadDone done);
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> last_keywords_;
};

}  // namespace platform
