#include "scripts/ads/AdsManager.h"

#include "platform/device/log.h"
#include "platform/device/network.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/object.h"
#include "platform/services/remote_settings.h"
#include "platform/store/store.h"
#include "scripts/progress/RewardManagerMediation.h"

namespace game {

namespace {

constexpr double kInterstitialOverlaySeconds = 3;
constexpr double kRewardedOverlaySeconds = 5;
// Counted from the end of the rewarded overlay's wait, so the reload is asked for 5 + 4 = 9
// seconds after the panel appears.
constexpr double kRewardedReloadSeconds = 4;
constexpr double kAppOpenOverlaySeconds = 5;
constexpr double kForceOverlaySeconds = 3;
constexpr double kResumeOverlaySeconds = 3;
constexpr double kLoadingSeconds = 6;
constexpr double kRewardedInterstitialOverlaySeconds = 6;
constexpr int kResumeRewardId = 16;
constexpr const char* kCooldownKey = "cool_time_golf_zel";

// A panel reference may be empty; the routine then keeps its timing and simply shows nothing.
void show(const platform::Ref<platform::Object>& panel, bool shown) {
  if (panel) panel->set_active(shown);
}

}  // namespace

// Each operation is published under a text name, so a caller that uses the text depends on it:
// renaming a method means keeping the string or changing its callers too. LoadRewardedAd and
// ShowAdpBanner, for example, are also passed by name to invoke.
AdsManager::AdsManager() {
  publish("ShowInterstitial", &AdsManager::ShowInterstitial);
  publish("ShowAdIfReady", &AdsManager::ShowAdIfReady);
  publish("ShowAdpBanner", &AdsManager::ShowAdpBanner);
  publish("FetchRemoteforCoolTimer", &AdsManager::FetchRemoteforCoolTimer);
  publish("interstitialwithloading", &AdsManager::interstitialwithloading);
  publish("ShowRewardedAds", &AdsManager::ShowRewardedAds);
  publish("ShowAppOpen", &AdsManager::ShowAppOpen);
  publish("Forceinterstitialwithloading", &AdsManager::Forceinterstitialwithloading);
  publish("Resumeinterstitialwithloading", &AdsManager::Resumeinterstitialwithloading);
  publish("ActivateLoading", &AdsManager::ActivateLoading);
  publish("ShowRewardedInterstitialWithLoading", &AdsManager::ShowRewardedInterstitialWithLoading);
  publish("InitializeInterstitialAds", &AdsManager::InitializeInterstitialAds);
  publish("LoadInterstitial", &AdsManager::LoadInterstitial);
  publish("ForceInitializeInterstitialAds", &AdsManager::ForceInitializeInterstitialAds);
  publish("LoadForceInterstitial", &AdsManager::LoadForceInterstitial);
  publish("ShowInterstitialForce", &AdsManager::ShowInterstitialForce);
  publish("ResumeInitializeInterstitialAds", &AdsManager::ResumeInitializeInterstitialAds);
  publish("LoadResumeInterstitial", &AdsManager::LoadResumeInterstitial);
  publish("ShowInterstitialResume", &AdsManager::ShowInterstitialResume);
  publish("InitializeRewardedAds", &AdsManager::InitializeRewardedAds);
  publish("LoadRewardedAd", &AdsManager::LoadRewardedAd);
  publish("delyads", &AdsManager::delyads);
  publish("InitializedEventAppopen", &AdsManager::InitializedEventAppopen);
  publish("loadAppOpen", &AdsManager::loadAppOpen);
  publish("LoadAd", &AdsManager::LoadAd);
  publish("LoadRewardedInterstitialAd", &AdsManager::LoadRewardedInterstitialAd);
  publish("RequestBigBanner", &AdsManager::RequestBigBanner);
  publish("LoadAdaptiveBanner", &AdsManager::LoadAdaptiveBanner);
  publish("DesstroyBanner", &AdsManager::DesstroyBanner);
  publish("DestoryAdeptiveBanner", &AdsManager::DestoryAdeptiveBanner);
  publish("ShowingToPBannerNew", &AdsManager::ShowingToPBannerNew);
  publish("ShowBottomBannerWithDelay", &AdsManager::ShowBottomBannerWithDelay);
  publish("TopBannerNetworksmallnew", &AdsManager::TopBannerNetworksmallnew);
  publish("DestroySmallBanner", &AdsManager::DestroySmallBanner);
  publish("DestoryBannersmallnew", &AdsManager::DestoryBannersmallnew);
  publish("DestroyBottomBanner", &AdsManager::DestroyBottomBanner);
  publish("ShowBigBanner", &AdsManager::ShowBigBanner);
  publish("ShowNetworkBigBanner", &AdsManager::ShowNetworkBigBanner);
  publish("DestroyBigBanner", &AdsManager::DestroyBigBanner);
  publish("HideBigBanner", &AdsManager::HideBigBanner);
  publish("DestroyNetworkBigBanner", &AdsManager::DestroyNetworkBigBanner);
  publish("InitializeAdaptiveBannerAds", &AdsManager::InitializeAdaptiveBannerAds);
  publish("InitializeMRecAds", &AdsManager::InitializeMRecAds);
  publish("InitializeTopBannerAds", &AdsManager::InitializeTopBannerAds);
  publish("InitializeBottomBannerAds", &AdsManager::InitializeBottomBannerAds);
  // Private to the game, but called by name after their delays.
  publish("RequestAdeptiveBanner", &AdsManager::RequestAdeptiveBanner);
  publish("RequestTopBannerNetworksmallnew", &AdsManager::RequestTopBannerNetworksmallnew);
  publish_field("AdBreak", &AdBreak);
  publish_field("MyAdsBreak", &MyAdsBreak);
  publish_field("RewardAdBreak", &RewardAdBreak);
  publish_field("AdBreakAppopn", &AdBreakAppopn);
  publish_field("loadingWithBigBanner", &loadingWithBigBanner);
}

// Out of line: the views and ads are complete types here.
AdsManager::~AdsManager() = default;

// The main thread pointer is copied when the post is made, so awake must have run first. The
// callback holds a Ref and not a bare pointer, because a service can keep it longer than the
// manager lives.
AdsManager::Post AdsManager::main_thread_post() {
  platform::MainThread* main = main_thread_;
  const platform::Ref<AdsManager> self(this);
  return [main, self](std::function<void(AdsManager&)> work) {
    // The Ref is looked up when the work runs, not when it is queued, so work still waiting when
    // the manager goes is dropped.
    main->run_or_post([self, work = std::move(work)] {
      if (AdsManager* manager = self.get()) work(*manager);
    });
  };
}

// ---------------------------------------------------------------- lifecycle

void AdsManager::awake() {
  // The first manager is the one in use; a later one runs beside it and is not destroyed.
  if (!Instance) Instance = this;
  // The manager has to outlive scene changes, since the loaded ads, the listeners and the cooldown
  // clock all live in it.
  engine().keep_across_loads(object());
  main_thread_ = &platform::MainThread::of(engine());
}

// Test mode overwrites the five ad network ids before start can lead to a request that uses them.
// The configured ids are not kept, so clearing the flag later does not bring them back. The
// mediation units are left as configured.
void AdsManager::on_enable() {
  if (networkTestAds) {
    NetworkAdeptiveBanner_ID = platform::AdNetwork::kTestBanner;
    NetworkBigBanner_ID = platform::AdNetwork::kTestBanner;
    NetworkSmallBanner_ID = platform::AdNetwork::kTestBanner;
    NetworkRewardInterstitial_ID = platform::AdNetwork::kTestRewardedInterstitial;
    NetworkAppOpen_ID = platform::AdNetwork::kTestAppOpen;
  }
  // Nothing waits on this call; the callback that registers the app state listener goes with the
  // initialise call in start.
  platform::AdNetwork::of(engine()).initialise([] {});
}

// The key and user id are set before the mediation service is initialised. The listener ids are
// kept so that on_destroy can remove them.
void AdsManager::start() {
  auto& mediation = platform::AdMediation::of(engine());
  mediation.set_sdk_key(SDKKey_ID);
  mediation.set_user_id(kUserId);
  mediation.initialise();
  Post post = main_thread_post();
  if (MediationTest)
    mediation_listeners_.push_back(
        mediation.on_initialised([post] { post([](AdsManager& m) { m.OpenMediationDebugger(); }); }));
  mediation_listeners_.push_back(
      mediation.on_initialised([post] { post([](AdsManager& m) { m.OnMediationInitialised(); }); }));
  // The listener is registered from the main thread because its id is written into the manager.
  // Each later state report is posted again, as it may arrive on another thread.
  platform::AdNetwork::of(engine()).initialise([post] {
    post([](AdsManager& m) {
      Post on_main = m.main_thread_post();
      m.app_state_listener_ = platform::AdNetwork::of(m.engine()).on_app_state([on_main](platform::AppState state) {
        on_main([state](AdsManager& manager) { manager.OnAppStateChanged(state); });
      });
    });
  });
}

void AdsManager::OpenMediationDebugger() {
  // The simulated mediation service has no debugger screen of its own; the line marks the moment.
  platform::log::info("AdsManager: mediation debugger opened (test mode)");
}

void AdsManager::OnMediationInitialised() { StartFormats(); }

// The banner views are requested whatever the ad-free flags say: they load hidden, and the show
// methods test the flags. The forced and resume interstitials are not set up here.
void AdsManager::StartFormats() {
  InitializeInterstitialAds();
  InitializeRewardedAds();
  RequestBigBanner();
  // In mediation test mode the small top banner's slot stays empty until something requests it by
  // name, and showing or hiding an empty slot does nothing.
  if (!MediationTest) RequestTopBannerNetworksmallnew();
  RequestAdeptiveBanner();
  LoadAd();
}

// The services are looked up with system and tested, so a service that is already gone is passed
// over. Listeners are removed before the views and ads are released.
void AdsManager::on_destroy() {
  if (auto* mediation = engine().system<platform::AdMediation>())
    for (int id : mediation_listeners_) mediation->remove_listener(id);
  mediation_listeners_.clear();
  // An id of 0 means that the network never got as far as registering the listener.
  if (auto* network = engine().system<platform::AdNetwork>(); network && app_state_listener_)
    network->remove_app_state_listener(app_state_listener_);
  app_state_listener_ = 0;
  AdeptivebannerView.reset();
  bigbannerview.reset();
  smallbannerview.reset();
  _appOpenAd.reset();
  _rewardedInterstitialAd.reset();
}

// ---------------------------------------------------------------- flags

bool AdsManager::adsUnlocked() const { return platform::Store::of(engine()).get_int("ADSUNLOCK", 0) != 0; }

// Either flag is enough. With "banner" at 1 and "ADSUNLOCK" at 0, banners stop while interstitials
// and app-open ads go on.
bool AdsManager::bannersOff() const {
  return adsUnlocked() || platform::Store::of(engine()).get_int("banner", 0) != 0;
}

// ---------------------------------------------------------------- placement policy

void AdsManager::ShowInterstitial() {
  if (adsUnlocked()) return;
  // The clock starts level with lastAdTime at 0, so the cooldown also covers the opening of the
  // game: with the default of 10, a request at 4 seconds is refused and one at exactly 10 passes.
  const float now = static_cast<float>(engine().time().time());
  if (now - lastAdTime < minAdInterval) {
    platform::log::info("Ad is on cooldown. Please wait.");
    return;
  }
  auto& mediation = platform::AdMediation::of(engine());
  // An ad that is not ready leaves lastAdTime alone, so the next request is not held back by an ad
  // nobody saw.
  if (!mediation.is_interstitial_ready(Interstitial_ID)) {
    platform::log::info("Interstitial Ad Not Ready.");
    return;
  }
  mediation.show_interstitial(Interstitial_ID);
  // The cooldown runs from the show request, not from the moment the player closes the ad.
  lastAdTime = static_cast<float>(engine().time().time());
}

void AdsManager::ShowAdIfReady() {
  if (adsUnlocked()) return;
  if (_appOpenAd && _appOpenAd->can_show()) {
    _appOpenAd->show();
    return;
  }
  // The load serves a later call; this one shows nothing.
  LoadAd();
}

void AdsManager::ShowAdpBanner() {
  if (bannersOff()) return;
  // With no view yet, this call only requests one. The new view hides itself when its ad arrives,
  // so another show request is needed to see it.
  if (AdeptivebannerView) AdeptivebannerView->show();
  else RequestAdeptiveBanner();
}

void AdsManager::OnAppStateChanged(platform::AppState state) {
  platform::log::info("AppState Here is : {}", platform::app_state_name(state));
  if (state != platform::AppState::foreground) return;
  platform::log::info("AppState Here is ForeGround Got True: ");
  if (platform::network_reachability() != platform::NetworkReachability::reachable) return;
  // The start-up road shows its own app-open advertisement from the splash.
  const std::string& scene = engine().active_scene_name();
  if (scene == "first" || scene == "initilize" || scene == "splashscreen") return;
  ShowAdIfReady();
  platform::log::info("Minimize Inter Ad ");
}

// ---------------------------------------------------------------- remote cooldown

void AdsManager::FetchRemoteforCoolTimer() {
  // Fetch, activate and apply form a chain, and each step is posted to the main thread, so it ends
  // quietly if the manager goes in between. Neither result is examined, because
  // ApplyRemoteCooldown judges the stored value itself.
  Post post = main_thread_post();
  platform::RemoteSettings::of(engine()).fetch([post](platform::FetchEnd) {
    // Whatever the fetch's end, the values of any earlier fetch become current too.
    post([post](AdsManager& m) {
      platform::RemoteSettings::of(m.engine()).activate([post](bool) {
        post([](AdsManager& manager) { manager.ApplyRemoteCooldown(); });
      });
    });
  });
}

void AdsManager::ApplyRemoteCooldown() {
  const auto& remote = platform::RemoteSettings::of(engine());
  // A missing or empty setting is normal and keeps the present interval without a warning.
  if (!remote.has(kCooldownKey) || remote.get_string(kCooldownKey).empty()) return;
  const std::optional<float> value = remote.get_float(kCooldownKey);
  // NaN would switch the cooldown off and a huge value would stop every interstitial for good.
  if (!value || *value < 0 || *value > kMaxAdInterval) {
    platform::log::warning("AdsManager: remote \"{}\" = \"{}\" is not a cooldown from 0 to {} s; keeping {} s",
                           kCooldownKey, remote.get_string(kCooldownKey), kMaxAdInterval, minAdInterval);
    return;
  }
  // Both limits are accepted: 0 lifts the cooldown, 3600 sets an hour, while -1 or 3601 has
  // already been turned away. ShowInterstitial compares against this field each time, so a new
  // value also applies to a cooldown already running.
  minAdInterval = *value;
  platform::log::info("Updated Ad Cooldown Interval: {}", minAdInterval);
}

// ---------------------------------------------------------------- overlay routines

void AdsManager::interstitialwithloading() { start_task(interstitial_overlay()); }
// Each request starts a task of its own. AdBreak serves both the plain and the forced overlay, and
// AdBreakAppopn both the app-open and the rewarded interstitial one.
void AdsManager::ShowRewardedAds() { start_task(rewarded_overlay()); }
void AdsManager::ShowAppOpen() { start_task(app_open_overlay()); }
void AdsManager::Forceinterstitialwithloading() { start_task(force_overlay()); }
void AdsManager::Resumeinterstitialwithloading() { start_task(resume_overlay()); }
void AdsManager::ActivateLoading() { start_task(loading_overlay()); }
void AdsManager::ShowRewardedInterstitialWithLoading() { start_task(rewarded_interstitial_overlay()); }

// The panel appears even in an ad-free game; only the advertisement depends on the flag.
platform::Task AdsManager::interstitial_overlay() {
  show(AdBreak, true);
  co_await platform::wait(kInterstitialOverlaySeconds);
  // The overlay's interstitial neither waits for the cooldown nor restarts it.
  auto& mediation = platform::AdMediation::of(engine());
  // The flag is read after the wait, so a purchase made while the panel is up already counts.
  if (!adsUnlocked() && mediation.is_interstitial_ready(Interstitial_ID)) mediation.show_interstitial(Interstitial_ID);
  show(AdBreak, false);
}

platform::Task AdsManager::rewarded_overlay() {
  show(RewardAdBreak, true);
  co_await platform::wait(kRewardedOverlaySeconds);
  auto& mediation = platform::AdMediation::of(engine());
  // No ad-free test here, because rewarded ads stay available to players who bought the game free
  // of ads.
  if (mediation.is_rewarded_ready(Rewarded_ID)) mediation.show_rewarded(Rewarded_ID);
  // The reload is scheduled whether or not an ad was ready, so a failed attempt also leads to a
  // fresh load.
  invoke(&AdsManager::LoadRewardedAd, kRewardedReloadSeconds, "LoadRewardedAd");
  show(RewardAdBreak, false);
}

// Uses the mediated app-open unit, while ShowAdIfReady uses the ad network's own _appOpenAd; the
// two load and show independently.
platform::Task AdsManager::app_open_overlay() {
  show(AdBreakAppopn, true);
  co_await platform::wait(kAppOpenOverlaySeconds);
  if (!adsUnlocked()) {
    auto& mediation = platform::AdMediation::of(engine());
    // When nothing is ready the panel closes without an ad, and the load begun here serves a later
    // request.
    if (mediation.is_app_open_ready(AppOpen_ID)) mediation.show_app_open(AppOpen_ID);
    else mediation.load_app_open(AppOpen_ID);
  }
  show(AdBreakAppopn, false);
}

// Only the panel is handled here; no advertisement is requested.
platform::Task AdsManager::force_overlay() {
  show(AdBreak, true);
  co_await platform::wait_realtime(kForceOverlaySeconds);
  show(AdBreak, false);
}

platform::Task AdsManager::resume_overlay() {
  show(MyAdsBreak, true);
  co_await platform::wait_realtime(kResumeOverlaySeconds);
  // The reward router shows the ad and is told which reward it is for by the id. Without a router
  // the panel just comes and goes.
  if (RewardManagerMediation* router = RewardManagerMediation::Instance.get()) router->ShowRewardedAd(kResumeRewardId);
  show(MyAdsBreak, false);
}

platform::Task AdsManager::loading_overlay() {
  show(loadingWithBigBanner, true);
  co_await platform::wait_realtime(kLoadingSeconds);
  show(loadingWithBigBanner, false);
}

platform::Task AdsManager::rewarded_interstitial_overlay() {
  show(AdBreakAppopn, true);
  // Loading starts as the panel appears, which gives the ad six seconds to arrive before the show
  // is attempted.
  LoadRewardedInterstitialAd();
  co_await platform::wait_realtime(kRewardedInterstitialOverlaySeconds);
  ShowRewardedInterstitialAd();
  show(AdBreakAppopn, false);
}

}  // namespace game
