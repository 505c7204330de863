// With the device offline no advertiser can be reached: every ad service's loads fail with a
// network error instead of filling, and fill again once the device is back online.
#include "platform/device/network.h"
#include "platform/engine/headless.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/secondary_ad_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

// Keeps only the latest outcome as one string, so a single comparison covers the result, the
// placement and the message.
struct Heard : SecondaryAdsListener {
  std::string last;
  void OnSecondaryAdsAdLoaded(const std::string& p) override { last = "loaded " + p; }
  void OnSecondaryAdsFailedToLoad(const std::string& p, SecondaryLoadError, const std::string& message) override {
    last = "failed " + p + ": " + message;
  }
};

TEST(Offline, EveryAdServiceFailsItsLoadsUntilTheDeviceIsBackOnline) {
  HeadlessRuntime rt(0.25);
  SimulatedNetwork device;
  // Declared after the device it refers to, so it is destroyed first.
  ScopedNetwork installed(device);
  AdMediation& mediation = AdMediation::of(rt.engine());
  AdNetwork& network = AdNetwork::of(rt.engine());
  SecondaryAdNetwork& secondary = SecondaryAdNetwork::of(rt.engine());
  Heard heard;
  mediation.initialise();
  network.initialise({});
  secondary.initialise("game", false, &heard);
  // Gives initialisation two frames before reachability is first set, so the loop below is about
  // loads.
  rt.step(2);

  // Offline comes first, so the second pass shows the same service objects recovering.
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    device.set_reachable(online);
    // The count runs across both passes, so each pass compares the difference: one new failure
    // offline, none online.
    const std::size_t failed_before = mediation.count(AdFormat::interstitial, AdEvent::load_failed);
    mediation.load_interstitial("inter");
    std::unique_ptr<FullScreenAd> app_open;
    int network_error = 0;
    network.load_app_open("app-open", [&](std::unique_ptr<FullScreenAd> ad, const AdNetworkError* e) {
      app_open = std::move(ad);
      network_error = e ? e->code : 0;
    });
    std::unique_ptr<BannerView> banner = network.create_banner("banner", BannerSize::standard, BannerPosition::top);
    int banner_error = 0;
    AdNetworkListeners l;
    l.load_failed = [&](const AdNetworkError& e) { banner_error = e.code; };
    // The listeners go in before the load starts, so its failure cannot be missed.
    banner->listen(l);
    banner->load();
    secondary.load("video", &heard);
    // The callbacks refer to locals of this pass, so these four frames have to deliver them before
    // the pass ends.
    rt.step(4);

    EXPECT_EQ(mediation.is_interstitial_ready("inter"), online);
    EXPECT_EQ(mediation.count(AdFormat::interstitial, AdEvent::load_failed) - failed_before, online ? 0u : 1u);
    if (!online) {
      EXPECT_EQ(mediation.delivered().back().error_code, AdMediation::kErrorNoNetwork);
    }
    EXPECT_EQ(app_open != nullptr, online);
    EXPECT_EQ(network_error, online ? 0 : AdNetwork::kErrorNetwork);
    EXPECT_EQ(banner->loaded(), online);
    EXPECT_EQ(banner_error, online ? 0 : AdNetwork::kErrorNetwork);
    EXPECT_EQ(heard.last, online ? "loaded video" : "failed video: No network connection");
  }
  // The listener is declared after the runtime and so is destroyed before it; the service must let
  // go of the pointer first.
  secondary.forget(&heard);
}

}  // namespace
