#pragma once
#include "platform/engine/component.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
// Held only by pointer here, so the declaration is enough and the full header stays in the source
// file.
class MainThread;
}

namespace game {

// The one component that loads and shows advertisements: the mediated interstitial, rewarded and
// app-open units and banners, and the ad network's banner views, app-open ad and rewarded
// interstitial. Everything else in the game asks it through `Instance`.
//
// The ad-free flags are read at every request. "ADSUNLOCK" stops every interstitial, app-open and
// banner show, whichever routine asks; "banner" stops every banner show. Rewarded formats are the
// player's own choice and are never stopped.
// The units, switches and banner places the manager is set up with (assets/ads_manager.json,
// read field by field into it: scenes/ads_objects.cpp).
struct AdsManagerUnits {
  std::string SDKKey_ID;
  std::string Adaptive_banner_ID;
  std::string Big_banner_ID;
  std::string Interstitial_ID;
  std::string Rewarded_ID;
  std::string AppOpen_ID;
  std::string ResumeInterstitial_ID;
  bool MediationTest = false;
  bool networkTestAds = false;
  std::string NetworkAdeptiveBanner_ID;
  std::string NetworkBigBanner_ID;
  std::string NetworkSmallBanner_ID;
  std::string NetworkRewardInterstitial_ID;
  std::string NetworkAppOpen_ID;
  platform::BannerPosition AdeptiveBannerPosition = platform::BannerPosition::bottom;
  platform::BannerPosition BigBannerPosition = platform::BannerPosition::bottom;
  // The names the revenue reports carry as text.
  std::string mediationPlatform;
  std::string adNetworkName;
};

class AdsManager : public platform::Component, public AdsManagerUnits {
 public:
  // Set by the first manager to awake and not taken over by a later one while it is filled. It is
  // empty before that, so test it before use.
  static inline platform::Ref<AdsManager> Instance;

  // A remote cooldown above this is a mistake in the remote settings, not a wish for no ads.
  static constexpr float kMaxAdInterval = 3600;
  // Passed as it stands to the mediation service, before that service is initialised.
  static constexpr const char* kUserId = "USER_ID";
  static constexpr const char* kRewardedInterstitialKeyword = "golf";
  static constexpr int kCoinsPerRewardedInterstitial = 500;
  static constexpr int kCoinsPerResumeInterstitial = 100;

  // Ad type codes of the revenue reports.
  static constexpr int kTypeRewarded = 1;
  static constexpr int kTypeAppOpen = 2;
  static constexpr int kTypeInterstitial = 3;
  // Shared by the adaptive and the small top banner, so reports tell those two apart by unit id
  // and not by type.
  static constexpr int kTypeNetworkBanner = 5;
  static constexpr int kTypeMRec = 6;
  static constexpr int kTypeNetworkBigBanner = 10;

  std::unique_ptr<platform::BannerView> AdeptivebannerView;
  std::unique_ptr<platform::BannerView> bigbannerview;
  std::unique_ptr<platform::BannerView> smallbannerview;
  std::unique_ptr<platform::FullScreenAd> _appOpenAd;
  int retryAttempt = 0;
  int retryAttempt1 = 0;
  platform::Ref<platform::Object> AdBreak;
  platform::Ref<platform::Object> MyAdsBreak;
  platform::Ref<platform::Object> RewardAdBreak;
  platform::Ref<platform::Object> AdBreakAppopn;
  platform::Ref<platform::Object> loadingWithBigBanner;
  std::unique_ptr<platform::FullScreenAd> _rewardedInterstitialAd;
  float minAdInterval = 10;
  float lastAdTime = 0;

  AdsManager();
  ~AdsManager() override;
  void awake() override;
  void on_enable() override;
  void start() override;
  void on_destroy() override;

  // ---- placement policy (AdsManager.cpp)
  void ShowInterstitial();
  // Shows the ad network's app-open ad, or starts loading one when none can be shown.
  void ShowAdIfReady();
  void ShowAdpBanner();
  // Called on the main thread through a post. Only a return to the foreground, outside the
  // start-up scenes and with a network, leads to an ad.
  void OnAppStateChanged(platform::AppState state);
  // Returns at once; the interval changes later, when the fetch and the activation have both
  // reported.
  void FetchRemoteforCoolTimer();
  // Overlay routines: a panel first, the advertisement after a wait.
  void interstitialwithloading();
  // These return as soon as the task has started, so the ad comes seconds later, if one is ready
  // by then.
  void ShowRewardedAds();
  void ShowAppOpen();
  void Forceinterstitialwithloading();
  void Resumeinterstitialwithloading();
  void ActivateLoading();
  void ShowRewardedInterstitialWithLoading();

  // ---- full-screen formats (AdsManager_fullscreen.cpp)
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void ForceInitializeInterstitialAds();
  void LoadForceInterstitial();
  void ShowInterstitialForce();
  void ResumeInitializeInterstitialAds();
  void LoadResumeInterstitial();
  void ShowInterstitialResume();
  void InitializeRewardedAds();
  void LoadRewardedAd();
  void delyads();
  void InitializedEventAppopen();
  void loadAppOpen();
  void LoadAd();
  // The rewarded interstitial overlay calls this at its start and attempts the show six seconds
  // later.
  void LoadRewardedInterstitialAd();

  // ---- banners (AdsManager_banners.cpp)
  void RequestBigBanner();
  // Loads nothing itself: it calls ShowAdpBanner after half a second, and that requests a view
  // only when the slot is empty.
  void LoadAdaptiveBanner();
  // Despite their names, the destroy operations in this group only hide the view. It stays loaded
  // and can be shown again at once; a new request or on_destroy is what releases it.
  void DesstroyBanner();
  void DestoryAdeptiveBanner();
  void ShowingToPBannerNew();
  // Shows the small view, which is created at the top of the screen, after a tenth of a second.
  // The ad-free flags are read after that delay.
  void ShowBottomBannerWithDelay();
  void TopBannerNetworksmallnew();
  void DestroySmallBanner();
  void DestoryBannersmallnew();
  void DestroyBottomBanner();
  void ShowBigBanner();
  // Same as ShowBigBanner, kept as a second name that controls can call.
  void ShowNetworkBigBanner();
  void DestroyBigBanner();
  void HideBigBanner();
  void DestroyNetworkBigBanner();
  void InitializeAdaptiveBannerAds();
  void InitializeMRecAds();
  void InitializeTopBannerAds();
  // Does nothing; it exists so that the published name can be called.
  void InitializeBottomBannerAds();

  // The ad-free flags as they stand now.
  bool adsUnlocked() const;
  // True when either the ad-free purchase or the banner flag is set, so banner code needs only
  // this test.
  bool bannersOff() const;

 private:
  using MediationHandler = void (AdsManager::*)(const platform::AdReport&);

  // Service reports may come on another thread and after this manager is gone: a post hands its
  // work to the main thread, where it runs only while the manager lives.
  using Post = std::function<void(std::function<void(AdsManager&)>)>;
  // Call it only after awake, because it copies main_thread_ into the returned function.
  Post main_thread_post();
  void subscribe(platform::AdFormat format, platform::AdEvent event, MediationHandler handler);
  void retry_after_backoff(int& counter, const char* load_operation);
  void OnMediationInitialised();
  // Runs on the main thread once mediation reports itself initialised; no format is requested from
  // start directly.
  void StartFormats();
  void OpenMediationDebugger();
  void ApplyRemoteCooldown();

  // Full-screen handler sets.
  void OnInterstitialLoadedEvent(const platform::AdReport& report);
  void OnInterstitialLoadFailedEvent(const platform::AdReport& report);
  void OnInterstitialDisplayedEvent(const platform::AdReport& report);
  void OnInterstitialAdFailedToDisplayEvent(const platform::AdReport& report);
  void OnInterstitialClickedEvent(const platform::AdReport& report);
  void OnInterstitialHiddenEvent(const platform::AdReport& report);
  void OnInterstitialAdRevenuePaidEvent(const platform::AdReport& report);
  void OnForceInterstitialLoadedEvent(const platform::AdReport& report);
  void OnForceInterstitialLoadFailedEvent(const platform::AdReport& report);
  void OnForceInterstitialDisplayedEvent(const platform::AdReport& report);
  void OnForceInterstitialAdFailedToDisplayEvent(const platform::AdReport& report);
  void OnForceInterstitialClickedEvent(const platform::AdReport& report);
  void OnForceInterstitialHiddenEvent(const platform::AdReport& report);
  void OnForceInterstitialAdRevenuePaidEvent(const platform::AdReport& report);
  void OnResumeInterstitialLoadedEvent(const platform::AdReport& report);
  void OnResumeInterstitialLoadFailedEvent(const platform::AdReport& report);
  void OnResumeInterstitialDisplayedEvent(const platform::AdReport& report);
  void OnResumeInterstitialAdFailedToDisplayEvent(const platform::AdReport& report);
  void OnResumeInterstitialClickedEvent(const platform::AdReport& report);
  void OnResumeInterstitialHiddenEvent(const platform::AdReport& report);
  void OnResumeInterstitialAdRevenuePaidEvent(const platform::AdReport& report);
  void OnRewardedAdLoadedEvent(const platform::AdReport& report);
  void OnRewardedAdLoadFailedEvent(const platform::AdReport& report);
  void OnRewardedAdDisplayedEvent(const platform::AdReport& report);
  void OnRewardedAdClickedEvent(const platform::AdReport& report);
  void OnRewardedAdRevenuePaidEvent(const platform::AdReport& report);
  void OnRewardedAdHiddenEvent(const platform::AdReport& report);
  void OnRewardedAdFailedToDisplayEvent(const platform::AdReport& report);
  void OnRewardedAdReceivedRewardEvent(const platform::AdReport& report);
  void OnAppOpenLoadedEvent(const platform::AdReport& report);
  void OnAppOpenLoadFailedEvent(const platform::AdReport& report);
  void OnAppOpenDisplayedEvent(const platform::AdReport& report);
  void OnAppOpenClickedEvent(const platform::AdReport& report);
  void OnAppOpenAdFailedToDisplayEvent(const platform::AdReport& report);
  void OnAppOpenDismissedEvent(const platform::AdReport& report);
  void OnAppOpenRevenuePaidEvent(const platform::AdReport& report);
  // The loaded ad arrives with its ownership, so the handler must store it or it is destroyed on
  // return.
  void OnAppOpenAdLoaded(std::unique_ptr<platform::FullScreenAd> ad, const platform::AdNetworkError* error);
  void OnRewardedInterstitialAdLoaded(std::unique_ptr<platform::FullScreenAd> ad,
                                      const platform::AdNetworkError* error);
  void ShowRewardedInterstitialAd();
  platform::AdNetworkListeners full_screen_listeners(const std::string& name);

  // Banners.
  void RequestAdeptiveBanner();
  void RequestTopBannerNetworksmallnew();
  using BannerSlot = std::unique_ptr<platform::BannerView> AdsManager::*;
  // The slot is a pointer to member, so a late report looks up the view that is in the slot now
  // and never holds on to one that has been replaced. An emptied slot is simply skipped.
  void create_banner_view(BannerSlot slot, const std::string& unit_id, platform::BannerSize size,
                          platform::BannerPosition position, const char* loaded_line, int ad_type);
  static void show_view(const std::unique_ptr<platform::BannerView>& view);
  static void hide_view(const std::unique_ptr<platform::BannerView>& view);
  void OnBannerAdLoadFailedEvent(const platform::AdReport& report);
  // Subscribed by InitializeMRecAds, and passes Big_banner_ID on as the unit the revenue belongs
  // to.
  void OnMRecAdRevenuePaidEvent(const platform::AdReport& report);

  // Revenue (AdsManager_revenue.cpp).
  void OnMyAdRevenuePaidTrackerEvent(const std::string& adUnitId, const platform::AdReport& report, int adType);
  void OnMyAdRevenuePaidEvent(const std::string& adUnitId, const platform::AdReport& report);
  // For ad network banners: the amount comes as a platform::AdValue and not in a mediation report,
  // and the type code tells the big banner from the others.
  void OnMyAdRevenuePaidTrackerEventNetwork(const std::string& adUnitId, const platform::AdValue& value, int adType);
  void report_mediated_revenue(const platform::AdReport& report, const std::string& own_unit, int adType);

  // Overlay tasks.
  platform::Task interstitial_overlay();
  // In every overlay task the panel goes up before the wait and comes down as the last step, so an
  // early return added in between must hide it as well.
  platform::Task rewarded_overlay();
  platform::Task app_open_overlay();
  platform::Task force_overlay();
  platform::Task resume_overlay();
  platform::Task loading_overlay();
  platform::Task rewarded_interstitial_overlay();

  // Not owned. Null until awake sets it, and main_thread_post does not test it.
  platform::MainThread* main_thread_ = nullptr;
  std::vector<int> mediation_listeners_;
  // 0 while no listener is registered; on_destroy sets it back to 0 after removal.
  int app_state_listener_ = 0;
};

}  // namespace game
