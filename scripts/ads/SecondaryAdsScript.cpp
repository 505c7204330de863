/*
 * Drives the secondary ad network and hears its reports. awake prepares the main-thread link and
 * takes the placement names, start initialises the network and requests the paying placement, and
 * the published methods then load and show by name. Reports come back through the listener
 * methods, which copy their arguments and pass through on_main before touching the script. Most
 * end as a debug line; a completed show goes on to show_complete, which pays and reloads. awake
 * has to run before a report arrives, because on_main uses the pointer set there.
 */
#include "scripts/ads/SecondaryAdsScript.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/object.h"
#include "scripts/ads/AdsIDS.h"
#include "scripts/progress/RewardManager.h"

#include <fmt/format.h>

namespace game {

// Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer handler.
int TextEvent::add(Handler handler) {
  handlers_.emplace_back(++next_, std::move(handler));
  return next_;
}

// An id that is unknown or already removed changes nothing.
void TextEvent::remove(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

// A handler removed by an earlier one during the same call is still called this time, because the
// loop runs over the copy.
void TextEvent::operator()(const std::string& msg) const {
  // A copy: a handler may add or remove handlers.
  const auto handlers = handlers_;
  for (const auto& h : handlers) h.second(msg);
}

SecondaryAdsScript::SecondaryAdsScript() {
  publish("Initialize", &SecondaryAdsScript::Initialize);
  publish("ToggleBanner", &SecondaryAdsScript::ToggleBanner);
  publish("LoadNonRewardedAd", &SecondaryAdsScript::LoadNonRewardedAd);
  publish("ShowIntertitialSecondary", &SecondaryAdsScript::ShowIntertitialSecondary);
  publish("LoadRewardedAd", &SecondaryAdsScript::LoadRewardedAd);
  publish("ShowRewardedAd", &SecondaryAdsScript::ShowRewardedAd);
  publish("ShowSecondaryRewardedVideo", &SecondaryAdsScript::ShowSecondaryRewardedVideo);
  publish("OnGameIDFieldChanged", &SecondaryAdsScript::OnGameIDFieldChanged);
}

platform::SecondaryAdNetwork& SecondaryAdsScript::network() { return platform::SecondaryAdNetwork::of(engine()); }

void SecondaryAdsScript::awake() {
  engine().keep_across_loads(object());
  // Set before the first load below, since the answer to that load needs it.
  main_ = &platform::MainThread::of(engine());
  network().load(VIDEO_PLACEMENT, this);
  // Only shows of the first rewarded placement pay, whatever the asset names later.
  _adUnitId = REWARDED_VIDEO_PLACEMENT;
  take_ids();
}

// Takes the names from the asset already there, or else loads it. If that fails too, it returns
// before the first assignment, so the script's own names stay together as a set and are not mixed
// with the asset's.
void SecondaryAdsScript::take_ids() {
  std::shared_ptr<AdsIDS> ids = AdsIDS::instance;
  const bool found = ids != nullptr;
  if (found) {
    platform::log::info("AdsIDS.instance Has Been Found");
  } else {
    platform::log::info("AdsIDS.instance cannot be found");
    std::string why;
    ids = AdsIDS::Load(&why);
    if (!ids) {
      platform::log::error("SecondaryAdsScript keeps its own placement names: {}", why);
      return;
    }
  }
  GAME_ID = ids->SecondaryAdsID;
  VIDEO_PLACEMENT = ids->InterstialPlaceMentID;
  REWARDED_VIDEO_PLACEMENT = ids->RewardedPlacementId;
  BANNER_PLACEMENT = ids->placementIdBanner;
  if (!found) platform::log::info("AdsIDS.instance Has Been Re Assigned and Managed Successfully");
}

void SecondaryAdsScript::start() {
  Initialize();
  Instance = this;
}

void SecondaryAdsScript::on_destroy() {
  // The network may still hold reports for this script.
  if (auto* net = engine().system<platform::SecondaryAdNetwork>()) net->forget(this);
}

// The event is static, so its handlers are shared by all instances. They run before the line is
// written to the log.
void SecondaryAdsScript::DebugLog(const std::string& msg) {
  if (!OnDebugLog.empty()) OnDebugLog(msg);
  platform::log::info("{}", msg);
}

void SecondaryAdsScript::Initialize() {
  platform::SecondaryAdNetwork& net = network();
  if (net.is_supported()) DebugLog(net.platform_name + " platform is supported by the secondary ad network");
  net.initialise(GAME_ID, testMode, this);
  net.load(_adUnitId, this);
}

// showBanner starts as false, so the first call shows the banner and the second hides it.
void SecondaryAdsScript::ToggleBanner() {
  showBanner = !showBanner;
  if (showBanner) network().show_banner(BANNER_PLACEMENT);
  else network().hide_banner();
}

void SecondaryAdsScript::LoadNonRewardedAd() { network().load(VIDEO_PLACEMENT, this); }

void SecondaryAdsScript::ShowIntertitialSecondary() {
  network().show(VIDEO_PLACEMENT, this);
  // The next ad is requested right after the show call, without waiting for the show to end.
  LoadNonRewardedAd();
}

void SecondaryAdsScript::LoadRewardedAd() { network().load(REWARDED_VIDEO_PLACEMENT, this); }

void SecondaryAdsScript::ShowRewardedAd() { network().show(REWARDED_VIDEO_PLACEMENT, this); }

void SecondaryAdsScript::ShowSecondaryRewardedVideo() { network().show(REWARDED_VIDEO_PLACEMENT); }

// Only stores the id; it reaches the network when Initialize runs again.
void SecondaryAdsScript::OnGameIDFieldChanged(std::string newInput) { GAME_ID = std::move(newInput); }

// Work holds the script through a Ref and looks it up again when it runs, which may be after the
// listener method has returned. For that reason callers capture their strings by value.
void SecondaryAdsScript::on_main(std::function<void(SecondaryAdsScript&)> work) {
  platform::Ref<SecondaryAdsScript> self = this;
  main_->run_or_post([self, work = std::move(work)] {
    if (SecondaryAdsScript* script = self.get()) work(*script);
  });
}

void SecondaryAdsScript::OnInitializationComplete() {
  on_main([](SecondaryAdsScript& s) { s.DebugLog("Init Success"); });
}

void SecondaryAdsScript::OnInitializationFailed(platform::SecondaryInitError error, const std::string& message) {
  on_main([error, message](SecondaryAdsScript& s) {
    s.DebugLog(fmt::format("Init Failed: [{}]: {}", platform::secondary_error_name(error), message));
  });
}

void SecondaryAdsScript::OnSecondaryAdsAdLoaded(const std::string& placementId) {
  on_main([placementId](SecondaryAdsScript& s) { s.DebugLog("Load Success: " + placementId); });
}

void SecondaryAdsScript::OnSecondaryAdsFailedToLoad(const std::string& placementId, platform::SecondaryLoadError error,
                                                    const std::string& message) {
  on_main([placementId, error, message](SecondaryAdsScript& s) {
    s.DebugLog(fmt::format("Load Failed: [{}:{}] {}", platform::secondary_error_name(error), placementId, message));
  });
}

void SecondaryAdsScript::OnSecondaryAdsShowFailure(const std::string& placementId, platform::SecondaryShowError error,
                                                   const std::string& message) {
  on_main([placementId, error, message](SecondaryAdsScript& s) {
    s.DebugLog(fmt::format("OnSecondaryAdsShowFailure: {} [{}]: {}", placementId,
                           platform::secondary_error_name(error), message));
  });
}

void SecondaryAdsScript::OnSecondaryAdsShowStart(const std::string& placementId) {
  on_main([placementId](SecondaryAdsScript& s) { s.DebugLog("OnSecondaryAdsShowStart: " + placementId); });
}

void SecondaryAdsScript::OnSecondaryAdsShowClick(const std::string& placementId) {
  on_main([placementId](SecondaryAdsScript& s) { s.DebugLog("OnSecondaryAdsShowClick: " + placementId); });
}

void SecondaryAdsScript::OnSecondaryAdsShowComplete(const std::string& placementId,
                                                    platform::SecondaryShowCompletion state) {
  on_main([placementId, state](SecondaryAdsScript& s) { s.show_complete(placementId, state); });
}

void SecondaryAdsScript::show_complete(const std::string& placementId, platform::SecondaryShowCompletion state) {
  // With _adUnitId "Rewarded_Android", a finished interstitial fails the first test, and a
  // rewarded show that did not complete fails the second. Neither pays or reloads.
  if (placementId != _adUnitId || state != platform::SecondaryShowCompletion::completed) return;
  DebugLog("Rewarded ad completed: " + placementId);
  if (RewardManager* rewards = RewardManager::Instance.get()) rewards->OnEndRewardedAds();
  else DebugLog("No RewardManager in this scene: the reward is not granted");
  // The shown ad is used up, so the next is requested whether or not a RewardManager was there to
  // pay.
  network().load(_adUnitId, this);
}

}  // namespace game
