// The banners: the ad network's adaptive, small top and big views, which load hidden and show on
// request, and the mediation service's banner and medium rectangle, which the game never shows.
#include "scripts/ads/AdsManager.h"

#include "platform/device/log.h"
#include "platform/engine/engine.h"

namespace game {

using platform::AdEvent;
using platform::AdFormat;
using platform::AdReport;
using platform::BannerPosition;
using platform::BannerSize;

namespace {

constexpr double kAdaptiveBannerDelay = 0.5;
constexpr double kTopBannerDelay = 0.1;
constexpr const char* kMediationBannerPosition = "top-center";
constexpr const char* kMediationMRecPosition = "bottom-left";

}  // namespace

void AdsManager::show_view(const std::unique_ptr<platform::BannerView>& view) {
  if (view) view->show();
}

void AdsManager::hide_view(const std::unique_ptr<platform::BannerView>& view) {
  if (view) view->hide();
}

// A new view replaces the one in its slot; the old one goes with its ad, so no banner is left on
// screen that nothing can hide any more.
void AdsManager::create_banner_view(BannerSlot slot, const std::string& unit_id, BannerSize size,
                                    BannerPosition position, const char* loaded_line, int ad_type) {
  std::unique_ptr<platform::BannerView>& view = this->*slot;
  view.reset();
  view = platform::AdNetwork::of(engine()).create_banner(unit_id, size, position);
  Post post = main_thread_post();
  const auto line = [post](const char* text) {
    return [post, text] { post([text](AdsManager&) { platform::log::info("{}", text); }); };
  };
  platform::AdNetworkListeners l;
  // Every loaded ad, a refresh too, hides the view until the next show request.
  l.loaded = [post, slot, loaded_line](const std::string& response) {
    post([slot, loaded_line, response](AdsManager& m) {
      hide_view(m.*slot);
      platform::log::info("{}{}", loaded_line, response);
    });
  };
  l.load_failed = [post](const platform::AdNetworkError& e) {
    post([e](AdsManager&) { platform::log::warning("Banner view failed to load an ad with error : {}", e.message); });
  };
  l.paid = [post, slot, ad_type](const platform::AdValue& value) {
    post([slot, ad_type, value](AdsManager& m) {
      if (const auto& v = m.*slot) m.OnMyAdRevenuePaidTrackerEventNetwork(v->unit_id(), value, ad_type);
      platform::log::info("Banner view paid {} {}.", value.micros, value.currency_code);
    });
  };
  l.impression = line("Banner view recorded an impression.");
  l.clicked = line("Banner view was clicked.");
  l.opened = line("Banner view full screen content opened.");
  l.closed = line("Banner view full screen content closed.");
  view->listen(std::move(l));
  view->load();
}

void AdsManager::RequestAdeptiveBanner() {
  create_banner_view(&AdsManager::AdeptivebannerView, NetworkAdeptiveBanner_ID, BannerSize::anchored_adaptive,
                     AdeptiveBannerPosition, "Adeptivebanner view loaded an ad with response : ", kTypeNetworkBanner);
}

void AdsManager::RequestTopBannerNetworksmallnew() {
  create_banner_view(&AdsManager::smallbannerview, NetworkSmallBanner_ID, BannerSize::standard, BannerPosition::top,
                     "Banner view loaded an ad with response : ", kTypeNetworkBanner);
}

void AdsManager::RequestBigBanner() {
  create_banner_view(&AdsManager::bigbannerview, NetworkBigBanner_ID, BannerSize::medium_rectangle, BigBannerPosition,
                     "bigbanner view loaded an ad with response : ", kTypeNetworkBigBanner);
}

void AdsManager::LoadAdaptiveBanner() { invoke(&AdsManager::ShowAdpBanner, kAdaptiveBannerDelay, "ShowAdpBanner"); }

void AdsManager::DesstroyBanner() { hide_view(AdeptivebannerView); }
void AdsManager::DestoryAdeptiveBanner() { hide_view(AdeptivebannerView); }

void AdsManager::ShowingToPBannerNew() {
  if (bannersOff()) return;
  platform::log::info("ads");
  show_view(smallbannerview);
}

void AdsManager::ShowBottomBannerWithDelay() {
  invoke(&AdsManager::ShowingToPBannerNew, kTopBannerDelay, "ShowingToPBannerNew");
}

// The ad-free flags stop these too: a bought ad-free game shows no banner from any control.
void AdsManager::TopBannerNetworksmallnew() {
  if (!bannersOff()) show_view(smallbannerview);
}

void AdsManager::DestroySmallBanner() { hide_view(smallbannerview); }
void AdsManager::DestoryBannersmallnew() { hide_view(smallbannerview); }
void AdsManager::DestroyBottomBanner() { hide_view(smallbannerview); }

void AdsManager::ShowBigBanner() {
  if (!bannersOff()) show_view(bigbannerview);
}

void AdsManager::ShowNetworkBigBanner() { ShowBigBanner(); }

void AdsManager::DestroyBigBanner() { hide_view(bigbannerview); }
void AdsManager::HideBigBanner() { hide_view(bigbannerview); }
void AdsManager::DestroyNetworkBigBanner() { hide_view(bigbannerview); }

// ---------------------------------------------------------------- mediation banners

void AdsManager::InitializeAdaptiveBannerAds() {
  platform::log::info("Initializing Adaptive BannerAds");
  auto& mediation = platform::AdMediation::of(engine());
  mediation.create_banner(Adaptive_banner_ID, kMediationBannerPosition);
  mediation.set_view_extra_parameter(Adaptive_banner_ID, "adaptive_banner", "true");
}

void AdsManager::InitializeMRecAds() {
  platform::AdMediation::of(engine()).create_mrec(Big_banner_ID, kMediationMRecPosition);
  subscribe(AdFormat::mrec, AdEvent::revenue_paid, &AdsManager::OnMRecAdRevenuePaidEvent);
}

// Creates nothing: the banner reports are listened to in case a control creates one.
void AdsManager::InitializeTopBannerAds() {
  platform::log::info("Creating Both Top Banners");
  subscribe(AdFormat::banner, AdEvent::load_failed, &AdsManager::OnBannerAdLoadFailedEvent);
}

void AdsManager::InitializeBottomBannerAds() {}

void AdsManager::OnBannerAdLoadFailedEvent(const AdReport&) { platform::log::warning("BannerLoadFail"); }

void AdsManager::OnMRecAdRevenuePaidEvent(const AdReport& report) {
  report_mediated_revenue(report, Big_banner_ID, kTypeMRec);
}

}  // namespace game
