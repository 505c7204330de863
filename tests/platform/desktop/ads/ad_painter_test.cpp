// Which banners the window shows, read from the three ad services: no display needed.
#include "platform/desktop/ads/ad_painter.h"
#include "platform/engine/headless.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"
#include "platform/services/secondary_ad_network.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::desktop;

namespace {

struct Expected {
  BannerSize size;
  BannerPosition position;
  const char* service;
  const char* unit;
};

void expect_slots(const std::vector<BannerSlot>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].size, want[i].size) << i << " " << got[i].unit;
    EXPECT_EQ(got[i].position, want[i].position) << i << " " << got[i].unit;
    EXPECT_EQ(got[i].service, want[i].service) << i;
    EXPECT_EQ(got[i].unit, want[i].unit) << i;
  }
}

}  // namespace

// Only banners both loaded and shown are on screen, each at the size and place its service gave.
TEST(ShownBanners, EveryServicesShownBannersAtTheirSizesAndPlaces) {
  HeadlessRuntime rt;
  Engine& e = rt.engine();
  EXPECT_TRUE(shown_banners(e).empty()) << "no services, no banners";

  AdNetwork& network = AdNetwork::of(e);
  network.initialise([] {});
  AdMediation& mediation = AdMediation::of(e);
  mediation.initialise();
  rt.run_for(0.2);
  auto adaptive = network.create_banner("net-adaptive", BannerSize::anchored_adaptive, BannerPosition::bottom);
  auto big = network.create_banner("net-big", BannerSize::medium_rectangle, BannerPosition::center);
  auto never_loaded = network.create_banner("net-small", BannerSize::standard, BannerPosition::top);
  adaptive->load();
  big->load();
  mediation.create_banner("med-banner", "top-center");
  mediation.set_view_extra_parameter("med-banner", "adaptive_banner", "true");
  mediation.create_mrec("med-mrec", "bottom-left");
  mediation.create_banner("med-odd", "somewhere");  // a place it does not know: the bottom
  rt.run_for(0.2);
  EXPECT_TRUE(shown_banners(e).empty()) << "loaded, but hidden";

  adaptive->show();
  never_loaded->show();
  mediation.show_view("med-banner");
  mediation.show_view("med-mrec");
  mediation.show_view("med-odd");
  SecondaryAdNetwork::of(e).show_banner("Banner_Android");
  expect_slots(shown_banners(e), {
                                     {BannerSize::anchored_adaptive, BannerPosition::bottom, "ad network", "net-adaptive"},
                                     {BannerSize::anchored_adaptive, BannerPosition::top, "ad mediation", "med-banner"},
                                     {BannerSize::medium_rectangle, BannerPosition::bottom_left, "ad mediation", "med-mrec"},
                                     {BannerSize::standard, BannerPosition::bottom, "ad mediation", "med-odd"},
                                     {BannerSize::standard, BannerPosition::bottom, "secondary ad network", "Banner_Android"},
                                 });

  adaptive->hide();
  mediation.hide_view("med-banner");
  mediation.hide_view("med-odd");
  mediation.hide_view("med-mrec");
  SecondaryAdNetwork::of(e).hide_banner();
  big->show();
  expect_slots(shown_banners(e), {{BannerSize::medium_rectangle, BannerPosition::center, "ad network", "net-big"}});

  EXPECT_FALSE(ad_covers_app(e));
  AdScreen::of(e).auto_close = false;
  ASSERT_TRUE(AdScreen::of(e).open({"ad network", "app open", "net-app-open", 1, false}, {}, {}));
  EXPECT_TRUE(ad_covers_app(e));
  AdScreen::of(e).close();
  EXPECT_FALSE(ad_covers_app(e));
}
