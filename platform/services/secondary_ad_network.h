#pragma once
// The simulated secondary ad network: initialised with a game id, placements loaded and shown by
// name with a listener that hears how each went, and one banner placement shown and hidden.
// Behaviour is data (fill, latency, how shows end) from a seedable source; every callback reaches
// the listener at the start of a later frame on the main thread. Each engine has its own.
#include "platform/engine/engine.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class SecondaryInitError { internal_error, invalid_argument, ad_blocker_detected };
enum class SecondaryLoadError { initialize_failed, internal_error, invalid_argument, no_fill, timeout };
enum class SecondaryShowError { not_initialized, not_ready, video_player_error, invalid_argument, no_connection,
                                already_showing, internal_error };
enum class SecondaryShowCompletion { completed, skipped, unknown };

const char* secondary_error_name(SecondaryInitError e);
const char* secondary_error_name(SecondaryLoadError e);
const char* secondary_error_name(SecondaryShowError e);
const char* secondary_completion_name(SecondaryShowCompletion c);

// What the game hears. One object may listen to initialisation, loads and shows alike.
class SecondaryAdsListener {
 public:
  virtual ~SecondaryAdsListener() = default;
  virtual void OnInitializationComplete() {}
  virtual void OnInitializationFailed(SecondaryInitError, const std::string& /*message*/) {}
  virtual void OnSecondaryAdsAdLoaded(const std::string& /*placementId*/) {}
  virtual void OnSecondaryAdsFailedToLoad(const std::string& /*placementId*/, SecondaryLoadError,
                                          const std::string& /*message*/) {}
  virtual void OnSecondaryAdsShowFailure(const std::string& /*placementId*/, SecondaryShowError,
                                         const std::string& /*message*/) {}
  virtual void OnSecondaryAdsShowStart(const std::string& /*placementId*/) {}
  virtual void OnSecondaryAdsShowClick(const std::string& /*placementId*/) {}
  virtual void OnSecondaryAdsShowComplete(const std::string& /*placementId*/, SecondaryShowCompletion) {}
};

struct SecondaryPlacementBehaviour {
  double fill_rate = 1.0;
  std::optional<bool> fill;
  double load_latency = 0;    // real seconds
  double view_seconds = 0;    // the countdown on screen
  SecondaryShowCompletion ends = SecondaryShowCompletion::completed;  // when watched to the end
  bool clicked = false;
};

class SecondaryAdNetwork : public System {
 public:
  static SecondaryAdNetwork& of(Engine& engine);
  explicit SecondaryAdNetwork(Engine& engine);
  ~SecondaryAdNetwork() override;

  // ---- behaviour
  bool supported = true;      // whether the platform is one the network serves
  std::string platform_name = "Android";
  bool init_fails = false;
  void seed(std::uint64_t seed);
  void set_default_behaviour(SecondaryPlacementBehaviour behaviour);
  void set_behaviour(const std::string& placement, SecondaryPlacementBehaviour behaviour);
  // {"supported", "platform_name", "init_fails", "seed", "default": {...}, "placements": {...}};
  // "ends": "completed" | "skipped" | "unknown". False with the reason; nothing changes then.
  bool configure(const nlohmann::json& settings, std::string* error = nullptr);
  // Whether configure would take these settings; changes nothing.
  static bool validate(const nlohmann::json& settings, std::string* error = nullptr);
  // Every later load of every placement fills (or fails), whatever the behaviours said.
  void fix_all_fill(bool fill);
  const SecondaryPlacementBehaviour& behaviour(const std::string& placement) const;
  // Listeners hear their callbacks on a short-lived worker thread (see report_thread.h).
  bool deliver_off_main_thread = false;

  // ---- the service as the game sees it
  bool is_supported() const { return supported; }
  // Fails (invalid argument) with an empty game id, or when init_fails is set. Once initialised,
  // a further call only reports complete again.
  void initialise(const std::string& game_id, bool test_mode, SecondaryAdsListener* listener);
  bool is_initialised() const;
  const std::string& game_id() const;
  bool test_mode() const;
  // A load before initialisation waits for it (the network queues it).
  void load(const std::string& placement, SecondaryAdsListener* listener);
  // Without a listener nobody hears how the show went. A loaded placement goes on the AdScreen and
  // is used up; watched to its end it completes as its behaviour says, closed early it is skipped.
  void show(const std::string& placement, SecondaryAdsListener* listener = nullptr);
  void show_banner(const std::string& placement);
  void hide_banner();
  // The banner placement on screen; empty when none.
  const std::string& banner_shown() const;
  // A listener about to go: nothing more is delivered to it.
  void forget(SecondaryAdsListener* listener);

  bool is_loaded(const std::string& placement) const;
  std::size_t pending_reports() const;
  void begin_frame() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
