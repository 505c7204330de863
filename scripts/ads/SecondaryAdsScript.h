#pragma once
#include "platform/engine/component.h"
#include "platform/services/secondary_ad_network.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class MainThread;
}

namespace game {

// An event taking one text: handlers added and removed by the id add gives.
class TextEvent {
 public:
  using Handler = std::function<void(const std::string&)>;
  int add(Handler handler);
  void remove(int id);
  bool empty() const { return handlers_.empty(); }
  void operator()(const std::string& msg) const;

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 0;
};

// The secondary ad network's own path: banner, interstitial and rewarded placements, with the
// completed rewarded shows of the first rewarded placement paid through RewardManager. It lives
// for the whole run.
class SecondaryAdsScript : public platform::Component, public platform::SecondaryAdsListener {
 public:
  static inline TextEvent OnDebugLog;
  static inline platform::Ref<SecondaryAdsScript> Instance;

  bool testMode = false;

  SecondaryAdsScript();
  void awake() override;
  void start() override;
  void on_destroy() override;

  void Initialize();
  void ToggleBanner();
  void LoadNonRewardedAd();
  void ShowIntertitialSecondary();
  void LoadRewardedAd();
  void ShowRewardedAd();
  void ShowSecondaryRewardedVideo();
  void OnGameIDFieldChanged(std::string newInput);

  void OnInitializationComplete() override;
  void OnInitializationFailed(platform::SecondaryInitError error, const std::string& message) override;
  void OnSecondaryAdsAdLoaded(const std::string& placementId) override;
  void OnSecondaryAdsFailedToLoad(const std::string& placementId, platform::SecondaryLoadError error,
                                  const std::string& message) override;
  void OnSecondaryAdsShowFailure(const std::string& placementId, platform::SecondaryShowError error,
                                 const std::string& message) override;
  void OnSecondaryAdsShowStart(const std::string& placementId) override;
  void OnSecondaryAdsShowClick(const std::string& placementId) override;
  void OnSecondaryAdsShowComplete(const std::string& placementId, platform::SecondaryShowCompletion state) override;

 private:
  void DebugLog(const std::string& msg);
  void take_ids();
  platform::SecondaryAdNetwork& network();
  // The network may report from its own thread: the handling runs on the main thread, and not at
  // all once this script is gone.
  void on_main(std::function<void(SecondaryAdsScript&)> work);
  void show_complete(const std::string& placementId, platform::SecondaryShowCompletion state);

  platform::MainThread* main_ = nullptr;

  std::string GAME_ID;
  std::string BANNER_PLACEMENT = "banner";
  std::string VIDEO_PLACEMENT = "Interstitial_Android";
  std::string REWARDED_VIDEO_PLACEMENT = "Rewarded_Android";
  std::string _adUnitId;
  bool showBanner = false;
};

}  // namespace game
