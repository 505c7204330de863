#pragma once
// A player's session with the ad manager: the first scene holds only the manager and its overlays
// (no road onwards), the other scenes are the game's own (the gameplay scene with the stand-in
// courses). The ad services behave steadily, whatever the services file says: every load fills at
// once, a full-screen ad stays on screen kAdSeconds of real time, no banner refreshes, no remote
// cooldown; a test changes what it needs.
#include "tests/scripts/gameplay_fixture.h"

#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"
#include "platform/services/attribution.h"
#include "platform/services/remote_settings.h"
#include "scenes/ads_objects.h"
#include "scripts/ads/AdsManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ads_test {

using gameplay_test::done;
using platform::Engine;
using platform::AdEvent;
using platform::AdFormat;

inline constexpr double kAdSeconds = 2;

inline game::AdsManagerSettings test_settings() {
  game::AdsManagerSettings s;
  s.SDKKey_ID = "test-key";
  s.Adaptive_banner_ID = "m-adaptive";
  s.Big_banner_ID = "m-mrec";
  s.Interstitial_ID = "m-inter";
  s.Rewarded_ID = "m-rewarded";
  s.AppOpen_ID = "m-app-open";
  s.ResumeInterstitial_ID = "m-resume";
  s.NetworkAdeptiveBanner_ID = "n-adaptive";
  s.NetworkBigBanner_ID = "n-big";
  s.NetworkSmallBanner_ID = "n-small";
  s.NetworkRewardInterstitial_ID = "n-rewarded-inter";
  s.NetworkAppOpen_ID = "n-app-open";
  s.mediationPlatform = "TestMediation";
  s.adNetworkName = "TestNetwork";
  return s;
}

class AdsSession : public gameplay_test::Session {
 public:
  // `started`: the manager is built and its formats have loaded before the test begins.
  explicit AdsSession(game::AdsManagerSettings settings = test_settings(), bool started = true)
      : settings_(std::move(settings)) {
    steady_services();
    auto list = e.build_list();
    list[0].build = [s = settings_](Engine& engine) { game::build_ads_objects(engine, s); };
    e.set_build_list(std::move(list));
    if (started) start();
  }

  // Loads the first scene and runs until every format the manager starts is loaded.
  void start() {
    EXPECT_TRUE(done(load_scene("first")));
    EXPECT_TRUE(done(wait_until(
        [&] {
          return mediation().is_interstitial_ready(settings_.Interstitial_ID) &&
                 mediation().is_rewarded_ready(settings_.Rewarded_ID) && views_loaded() == expected_views();
        },
        5, "the ad formats loading")));
  }

  const game::AdsManagerSettings& settings() const { return settings_; }
  game::AdsManager& ads() { return *game::AdsManager::Instance; }
  platform::AdMediation& mediation() { return platform::AdMediation::of(e); }
  platform::AdNetwork& network() { return platform::AdNetwork::of(e); }
  platform::AdScreen& screen() { return platform::AdScreen::of(e); }
  platform::Attribution& attribution() { return platform::Attribution::of(e); }

  // Every load of the three ad services fills, or none does.
  void fill(bool fills) {
    mediation().fix_all_fill(fills);
    network().fix_all_fill(fills);
  }
  platform::AdNetworkBehaviour& network_behaviour() { return network_behaviour_; }
  void apply_network_behaviour() {
    network().set_default_behaviour(network_behaviour_);
    for (const std::string& id : network_units()) network().set_behaviour(id, network_behaviour_);
  }
  void set_mediation_behaviour(const std::string& unit, platform::AdUnitBehaviour b) {
    mediation().set_behaviour(unit, std::move(b));
  }

  // The full-screen ad on screen now: "interstitial", "rewarded", "app open", "rewarded
  // interstitial", or empty.
  std::string on_screen() {
    const auto& shown = screen().showing();
    return shown ? shown->format : std::string();
  }
  std::string on_screen_unit() {
    const auto& shown = screen().showing();
    return shown ? shown->unit_id : std::string();
  }
  // Runs until the ad on screen has gone.
  void close_ad() { EXPECT_TRUE(done(wait_until([&] { return !screen().showing(); }, 10, "the ad closing"))); }

  std::optional<platform::AdNetwork::ViewState> view(const std::string& unit) {
    for (const auto& v : network().views())
      if (v.unit_id == unit) return v;
    return std::nullopt;
  }
  bool banner_shown(const std::string& unit) {
    const auto v = view(unit);
    return v && v->shown;
  }
  std::size_t delivered(AdFormat format, AdEvent event, const std::string& unit) {
    const auto& all = mediation().delivered();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const platform::AdReport& r) {
      return r.format == format && r.event == event && r.unit_id == unit;
    }));
  }

 private:
  std::vector<std::string> network_units() const {
    return {settings_.NetworkAdeptiveBanner_ID, settings_.NetworkBigBanner_ID, settings_.NetworkSmallBanner_ID,
            settings_.NetworkRewardInterstitial_ID, settings_.NetworkAppOpen_ID};
  }
  std::size_t expected_views() const { return settings_.MediationTest ? 2 : 3; }
  std::size_t views_loaded() {
    const auto views = network().views();
    return static_cast<std::size_t>(std::count_if(views.begin(), views.end(), [](const auto& v) { return v.loaded; }));
  }
  void steady_services() {
    platform::AdUnitBehaviour m;
    m.fill = true;
    m.load_latency = 0;
    m.view_seconds = kAdSeconds;
    mediation().set_default_behaviour(m);
    for (const std::string& id : {settings_.Adaptive_banner_ID, settings_.Big_banner_ID, settings_.Interstitial_ID,
                                  settings_.Rewarded_ID, settings_.AppOpen_ID, settings_.ResumeInterstitial_ID})
      mediation().set_behaviour(id, m);
    network_behaviour_.fill = true;
    network_behaviour_.load_latency = 0;
    network_behaviour_.refresh_seconds = 0;
    network_behaviour_.view_seconds = kAdSeconds;
    apply_network_behaviour();
    // The cooldown stays the manager's own unless a test sets the remote value.
    auto& remote = remote_settings();
    remote.clear_remote("cool_time_golf_zel");
    remote.latency = 0;
    remote.failing = platform::FetchFailure::none;
    attribution().set_reporter_enabled(true);
  }

  game::AdsManagerSettings settings_;
  platform::AdNetworkBehaviour network_behaviour_;
};

}  // namespace ads_test
