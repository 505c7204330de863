// The full-screen formats: the mediated interstitial (normal, force and resume handler sets),
// rewarded and app-open units, and the ad network's app-open ad and rewarded interstitial.
#include "scripts/ads/AdsManager.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/store/store.h"
#include "scripts/progress/RewardManagerMediation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace game {

using platform::AdEvent;
using platform::AdFormat;
using platform::AdReport;

namespace {

// Reads the stored number, taking 0 when the key is absent, and writes back the sum: with no entry
// yet and an amount of 5, the key ends up at 5. The read and the write are two separate store
// calls; the callers here run as work posted to the main thread.
void add_to(platform::Engine& engine, const char* key, int amount) {
  auto& store = platform::Store::of(engine);
  store.set_int(key, store.get_int(key, 0) + amount);
}

// An ad handed over through a std::function must be copyable on the way.
struct LoadResult {
  // Copies of the result share this one slot, so whichever copy moves the ad out leaves it empty
  // for the others. The extra pointer also lets a lambda that is not mutable move the ad out,
  // since constness stops at the shared_ptr.
  std::shared_ptr<std::unique_ptr<platform::FullScreenAd>> ad;
  std::optional<platform::AdNetworkError> error;
};

// Takes over the ad and copies the error, so the posted work needs nothing from the callback's
// arguments after the callback has returned. A null ad becomes a slot holding null, and a null
// error an empty optional.
LoadResult keep(std::unique_ptr<platform::FullScreenAd> ad, const platform::AdNetworkError* error) {
  LoadResult r{std::make_shared<std::unique_ptr<platform::FullScreenAd>>(std::move(ad)), std::nullopt};
  if (error) r.error = *error;
  return r;
}

}  // namespace

// Turns one mediation event into a call of a member function in posted work. The callback captures
// the post object and not this; the manager arrives as an argument when the work runs. What the
// subscription returns is kept in mediation_listeners_. There is no check for an earlier
// subscription, so running an Initialize method again subscribes its handlers again.
void AdsManager::subscribe(AdFormat format, AdEvent event, MediationHandler handler) {
  Post post = main_thread_post();
  mediation_listeners_.push_back(platform::AdMediation::of(engine()).on(
      format, event, [post, handler](const AdReport& report) {
        // The report is captured by value, because the reference may no longer be good when the
        // posted work runs.
        post([handler, report](AdsManager& m) { (m.*handler)(report); });
      }));
}

// One retry of a unit waits at a time: every extra load that fails (the reload after a show, a
// second subscribed set) would otherwise start a chain of its own, and the chains together would
// try far more often than every 64 seconds.
void AdsManager::retry_after_backoff(int& counter, const char* load_operation) {
  ++counter;
  if (is_invoking(load_operation)) return;
  const double seconds = std::pow(2.0, std::min(6, counter));
  invoke(load_operation, seconds);
}

// ---------------------------------------------------------------- interstitials

void AdsManager::InitializeInterstitialAds() {
  // The handlers are subscribed before the first load is requested, so that its outcome, loaded or
  // failed, finds them in place. Reloading and retrying depend on these reports.
  subscribe(AdFormat::interstitial, AdEvent::loaded, &AdsManager::OnInterstitialLoadedEvent);
  subscribe(AdFormat::interstitial, AdEvent::load_failed, &AdsManager::OnInterstitialLoadFailedEvent);
  subscribe(AdFormat::interstitial, AdEvent::displayed, &AdsManager::OnInterstitialDisplayedEvent);
  subscribe(AdFormat::interstitial, AdEvent::display_failed, &AdsManager::OnInterstitialAdFailedToDisplayEvent);
  subscribe(AdFormat::interstitial, AdEvent::clicked, &AdsManager::OnInterstitialClickedEvent);
  subscribe(AdFormat::interstitial, AdEvent::hidden, &AdsManager::OnInterstitialHiddenEvent);
  subscribe(AdFormat::interstitial, AdEvent::revenue_paid, &AdsManager::OnInterstitialAdRevenuePaidEvent);
  LoadInterstitial();
}

void AdsManager::LoadInterstitial() { platform::AdMediation::of(engine()).load_interstitial(Interstitial_ID); }

// After a success the next failure starts again at the shortest wait, 2 seconds. The force and
// resume handlers use the same counter.
void AdsManager::OnInterstitialLoadedEvent(const AdReport&) { retryAttempt = 0; }
void AdsManager::OnInterstitialLoadFailedEvent(const AdReport&) { retry_after_backoff(retryAttempt, "LoadInterstitial"); }
void AdsManager::OnInterstitialDisplayedEvent(const AdReport&) {}
// A failed display asks for a new ad at once; only failed loads go through the growing wait.
void AdsManager::OnInterstitialAdFailedToDisplayEvent(const AdReport&) { LoadInterstitial(); }
void AdsManager::OnInterstitialClickedEvent(const AdReport&) {}
// The ad has been used up once it is closed, so the next one is requested here to be ready for the
// next show.
void AdsManager::OnInterstitialHiddenEvent(const AdReport&) { LoadInterstitial(); }
void AdsManager::OnInterstitialAdRevenuePaidEvent(const AdReport& report) {
  report_mediated_revenue(report, Interstitial_ID, kTypeInterstitial);
}

// Subscribes to the same format as the normal and resume sets, so these handlers hear the reports
// of those units too. Unlike the other two, this method ends without requesting a load.
void AdsManager::ForceInitializeInterstitialAds() {
  subscribe(AdFormat::interstitial, AdEvent::loaded, &AdsManager::OnForceInterstitialLoadedEvent);
  subscribe(AdFormat::interstitial, AdEvent::load_failed, &AdsManager::OnForceInterstitialLoadFailedEvent);
  subscribe(AdFormat::interstitial, AdEvent::displayed, &AdsManager::OnForceInterstitialDisplayedEvent);
  subscribe(AdFormat::interstitial, AdEvent::display_failed, &AdsManager::OnForceInterstitialAdFailedToDisplayEvent);
  subscribe(AdFormat::interstitial, AdEvent::clicked, &AdsManager::OnForceInterstitialClickedEvent);
  subscribe(AdFormat::interstitial, AdEvent::hidden, &AdsManager::OnForceInterstitialHiddenEvent);
  subscribe(AdFormat::interstitial, AdEvent::revenue_paid, &AdsManager::OnForceInterstitialAdRevenuePaidEvent);
}

// The force unit has no unit of its own to load or show.
void AdsManager::LoadForceInterstitial() {}
void AdsManager::ShowInterstitialForce() {}

void AdsManager::OnForceInterstitialLoadedEvent(const AdReport&) { retryAttempt = 0; }
void AdsManager::OnForceInterstitialLoadFailedEvent(const AdReport&) {
  retry_after_backoff(retryAttempt, "LoadForceInterstitial");
}
void AdsManager::OnForceInterstitialDisplayedEvent(const AdReport&) {}
void AdsManager::OnForceInterstitialAdFailedToDisplayEvent(const AdReport&) {}
void AdsManager::OnForceInterstitialClickedEvent(const AdReport&) {}
void AdsManager::OnForceInterstitialHiddenEvent(const AdReport&) {}
// Pays nothing on to the revenue reports: the normal and resume handlers each report the revenue
// of their own unit.
void AdsManager::OnForceInterstitialAdRevenuePaidEvent(const AdReport&) {}

void AdsManager::ResumeInitializeInterstitialAds() {
  subscribe(AdFormat::interstitial, AdEvent::loaded, &AdsManager::OnResumeInterstitialLoadedEvent);
  subscribe(AdFormat::interstitial, AdEvent::load_failed, &AdsManager::OnResumeInterstitialLoadFailedEvent);
  subscribe(AdFormat::interstitial, AdEvent::displayed, &AdsManager::OnResumeInterstitialDisplayedEvent);
  subscribe(AdFormat::interstitial, AdEvent::display_failed, &AdsManager::OnResumeInterstitialAdFailedToDisplayEvent);
  subscribe(AdFormat::interstitial, AdEvent::clicked, &AdsManager::OnResumeInterstitialClickedEvent);
  subscribe(AdFormat::interstitial, AdEvent::hidden, &AdsManager::OnResumeInterstitialHiddenEvent);
  subscribe(AdFormat::interstitial, AdEvent::revenue_paid, &AdsManager::OnResumeInterstitialAdRevenuePaidEvent);
  platform::log::info("Resume Interstitial");
  LoadResumeInterstitial();
}

void AdsManager::LoadResumeInterstitial() {
  platform::AdMediation::of(engine()).load_interstitial(ResumeInterstitial_ID);
}

void AdsManager::ShowInterstitialResume() {}

void AdsManager::OnResumeInterstitialLoadedEvent(const AdReport&) { retryAttempt = 0; }
void AdsManager::OnResumeInterstitialLoadFailedEvent(const AdReport&) {
  retry_after_backoff(retryAttempt, "LoadResumeInterstitial");
}
// Reports come per kind, not per unit: every displayed interstitial pays this bonus.
void AdsManager::OnResumeInterstitialDisplayedEvent(const AdReport&) {
  // The bonus is added when the ad appears, not when it is closed. It goes to the "TotalCoins"
  // key, while the rewarded interstitial pays into "coins".
  add_to(engine(), "TotalCoins", kCoinsPerResumeInterstitial);
}
void AdsManager::OnResumeInterstitialAdFailedToDisplayEvent(const AdReport&) { LoadResumeInterstitial(); }
void AdsManager::OnResumeInterstitialClickedEvent(const AdReport&) {}
void AdsManager::OnResumeInterstitialHiddenEvent(const AdReport&) { LoadResumeInterstitial(); }
void AdsManager::OnResumeInterstitialAdRevenuePaidEvent(const AdReport& report) {
  // The unit id passed here is the filter that keeps this handler from reporting the normal
  // interstitial's revenue a second time.
  report_mediated_revenue(report, ResumeInterstitial_ID, kTypeInterstitial);
}

// ---------------------------------------------------------------- rewarded

void AdsManager::InitializeRewardedAds() {
  // Rewarded ads follow the same cycle as interstitials: load, show, then reload when hidden or
  // when the display fails. They have one event more, the received reward, and that event alone
  // leads to payment.
  subscribe(AdFormat::rewarded, AdEvent::loaded, &AdsManager::OnRewardedAdLoadedEvent);
  subscribe(AdFormat::rewarded, AdEvent::load_failed, &AdsManager::OnRewardedAdLoadFailedEvent);
  subscribe(AdFormat::rewarded, AdEvent::displayed, &AdsManager::OnRewardedAdDisplayedEvent);
  subscribe(AdFormat::rewarded, AdEvent::clicked, &AdsManager::OnRewardedAdClickedEvent);
  subscribe(AdFormat::rewarded, AdEvent::revenue_paid, &AdsManager::OnRewardedAdRevenuePaidEvent);
  subscribe(AdFormat::rewarded, AdEvent::hidden, &AdsManager::OnRewardedAdHiddenEvent);
  subscribe(AdFormat::rewarded, AdEvent::display_failed, &AdsManager::OnRewardedAdFailedToDisplayEvent);
  subscribe(AdFormat::rewarded, AdEvent::received_reward, &AdsManager::OnRewardedAdReceivedRewardEvent);
  LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() { platform::AdMediation::of(engine()).load_rewarded(Rewarded_ID); }

void AdsManager::delyads() {}

// Rewarded loads count their failures in retryAttempt1, so interstitial failures do not lengthen
// their wait.
void AdsManager::OnRewardedAdLoadedEvent(const AdReport&) { retryAttempt1 = 0; }
void AdsManager::OnRewardedAdLoadFailedEvent(const AdReport&) { retry_after_backoff(retryAttempt1, "LoadRewardedAd"); }
void AdsManager::OnRewardedAdDisplayedEvent(const AdReport&) {}
void AdsManager::OnRewardedAdClickedEvent(const AdReport&) {}
void AdsManager::OnRewardedAdRevenuePaidEvent(const AdReport& report) {
  report_mediated_revenue(report, Rewarded_ID, kTypeRewarded);
}
// Only reloads. Closing the ad says nothing about whether the reward was earned; that comes as an
// event of its own.
void AdsManager::OnRewardedAdHiddenEvent(const AdReport&) { LoadRewardedAd(); }
void AdsManager::OnRewardedAdFailedToDisplayEvent(const AdReport&) { LoadRewardedAd(); }

// The router pays by the reward id it kept when the show was asked for; the label and amount of
// the report do not matter.
void AdsManager::OnRewardedAdReceivedRewardEvent(const AdReport&) {
  // Without a router the reward is not kept for later: the line is written and nothing is paid.
  if (RewardManagerMediation* router = RewardManagerMediation::Instance.get()) router->GrantReward();
  else platform::log::info("rewardmanager instance not found");
}

// ---------------------------------------------------------------- mediated app-open

void AdsManager::InitializedEventAppopen() {
  subscribe(AdFormat::app_open, AdEvent::loaded, &AdsManager::OnAppOpenLoadedEvent);
  subscribe(AdFormat::app_open, AdEvent::load_failed, &AdsManager::OnAppOpenLoadFailedEvent);
  subscribe(AdFormat::app_open, AdEvent::displayed, &AdsManager::OnAppOpenDisplayedEvent);
  subscribe(AdFormat::app_open, AdEvent::clicked, &AdsManager::OnAppOpenClickedEvent);
  subscribe(AdFormat::app_open, AdEvent::display_failed, &AdsManager::OnAppOpenAdFailedToDisplayEvent);
  subscribe(AdFormat::app_open, AdEvent::hidden, &AdsManager::OnAppOpenDismissedEvent);
  subscribe(AdFormat::app_open, AdEvent::revenue_paid, &AdsManager::OnAppOpenRevenuePaidEvent);
  loadAppOpen();
}

void AdsManager::loadAppOpen() { platform::AdMediation::of(engine()).load_app_open(AppOpen_ID); }

// There is no counter to reset here, because a failed app-open load is not retried.
void AdsManager::OnAppOpenLoadedEvent(const AdReport&) {}
// Not retried: the next app-open overlay loads the unit when it finds it not ready.
void AdsManager::OnAppOpenLoadFailedEvent(const AdReport&) {}
void AdsManager::OnAppOpenDisplayedEvent(const AdReport&) {}
void AdsManager::OnAppOpenClickedEvent(const AdReport&) {}
void AdsManager::OnAppOpenAdFailedToDisplayEvent(const AdReport&) { loadAppOpen(); }
void AdsManager::OnAppOpenDismissedEvent(const AdReport&) {
  // The object is optional, and is switched off before the next load is requested. The reload
  // happens whether or not it is set.
  if (AdBreakAppopn) AdBreakAppopn->set_active(false);
  loadAppOpen();
}
void AdsManager::OnAppOpenRevenuePaidEvent(const AdReport& report) {
  report_mediated_revenue(report, AppOpen_ID, kTypeAppOpen);
}

// ---------------------------------------------------------------- ad network app-open

// The reports of an ad network full-screen ad only write their lines, on the main thread in order
// with everything else.
platform::AdNetworkListeners AdsManager::full_screen_listeners(const std::string& name) {
  Post post = main_thread_post();
  const auto line = [post](std::string text) {
    return [post, text] { post([text](AdsManager&) { platform::log::info("{}", text); }); };
  };
  platform::AdNetworkListeners l;
  l.paid = [post, name](const platform::AdValue& value) {
    post([name, value](AdsManager&) { platform::log::info("{} paid {} {}.", name, value.micros, value.currency_code); });
  };
  l.impression = line(name + " recorded an impression.");
  l.clicked = line(name + " was clicked.");
  l.opened = line(name + " full screen content opened.");
  l.closed = line(name + " full screen content closed.");
  l.failed_to_open = [post, name](const platform::AdNetworkError& e) {
    post([name, e](AdsManager&) {
      platform::log::warning("{} failed to open full screen content with error : {}", name, e.message);
    });
  };
  return l;
}

// The answer comes in a callback and is handed on to OnAppOpenAdLoaded in posted work, so
// _appOpenAd is only changed there. Until then an ad loaded earlier stays in place.
void AdsManager::LoadAd() {
  Post post = main_thread_post();
  platform::AdNetwork::of(engine()).load_app_open(
      NetworkAppOpen_ID, [post](std::unique_ptr<platform::FullScreenAd> ad, const platform::AdNetworkError* error) {
        post([result = keep(std::move(ad), error)](AdsManager& m) {
          // The error pointer points into the posted work's own copy, so it is good only during
          // this call and must not be stored.
          m.OnAppOpenAdLoaded(std::move(*result.ad), result.error ? &*result.error : nullptr);
        });
      });
}

void AdsManager::OnAppOpenAdLoaded(std::unique_ptr<platform::FullScreenAd> ad, const platform::AdNetworkError* error) {
  if (error) {
    platform::log::warning("App open ad failed to load an ad with error : {}", error->message);
    return;
  }
  if (!ad) {
    platform::log::error("Unexpected error: App open ad load event fired with  null ad and null error.");
    return;
  }
  platform::log::info("App open ad loaded with response : {}", ad->response());
  _appOpenAd = std::move(ad);
  platform::AdNetworkListeners listeners = full_screen_listeners("App open ad");
  Post post = main_thread_post();
  listeners.closed = [post] {
    post([](AdsManager& m) {
      platform::log::info("App open ad full screen content closed.");
      m.LoadAd();
    });
  };
  _appOpenAd->listen(std::move(listeners));
}

// ---------------------------------------------------------------- ad network rewarded interstitial

void AdsManager::LoadRewardedInterstitialAd() {
  // The old ad is given up before the new one is requested. Until a load succeeds there is none,
  // and ShowRewardedInterstitialAd returns without doing anything.
  if (_rewardedInterstitialAd) {
    _rewardedInterstitialAd->destroy();
    _rewardedInterstitialAd.reset();
  }
  platform::log::info("Loading the rewarded interstitial ad.");
  Post post = main_thread_post();
  platform::AdNetwork::of(engine()).load_rewarded_interstitial(
      NetworkRewardInterstitial_ID, {kRewardedInterstitialKeyword},
      [post](std::unique_ptr<platform::FullScreenAd> ad, const platform::AdNetworkError* error) {
        post([result = keep(std::move(ad), error)](AdsManager& m) {
          m.OnRewardedInterstitialAdLoaded(std::move(*result.ad), result.error ? &*result.error : nullptr);
        });
      });
}

void AdsManager::OnRewardedInterstitialAdLoaded(std::unique_ptr<platform::FullScreenAd> ad,
                                                const platform::AdNetworkError* error) {
  if (!ad || error) {
    platform::log::warning("rewarded interstitial ad failed to load an ad with error : {}", error ? error->message : "");
    return;
  }
  platform::log::info("Rewarded interstitial ad loaded with response : {}", ad->response());
  _rewardedInterstitialAd = std::move(ad);
  platform::AdNetworkListeners listeners = full_screen_listeners("Rewarded interstitial ad");
  _rewardedInterstitialAd->listen(std::move(listeners));
}

void AdsManager::ShowRewardedInterstitialAd() {
  // With no ad, or one that cannot be shown now, the call ends silently: nothing is loaded, logged
  // or paid.
  if (!_rewardedInterstitialAd || !_rewardedInterstitialAd->can_show()) return;
  Post post = main_thread_post();
  // A fixed payment, whatever amount the service reports.
  _rewardedInterstitialAd->show([post](const platform::AdNetworkReward& reward) {
    // Payment hangs on the reward callback and not on the show itself, so an ad that ends without
    // a reward adds no coins. The reported type and amount are copied for the log line only.
    post([reward](AdsManager& m) {
      add_to(m.engine(), "coins", kCoinsPerRewardedInterstitial);
      platform::log::info("Rewarded interstitial ad rewarded the user. Type: {}, amount: {}.", reward.type,
                          reward.amount);
    });
  });
}

}  // namespace game
