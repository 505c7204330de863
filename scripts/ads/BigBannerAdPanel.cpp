#include "scripts/ads/BigBannerAdPanel.h"

#include "scripts/ads/AdsManager.h"

namespace game {

void BigBannerAdPanel::start() { instance = this; }

void BigBannerAdPanel::on_enable() {
  AdsManager* manager = AdsManager::Instance.get();
  if (!manager || manager->bannersOff()) return;
  // Takes effect when the big view is next created.
  manager->BigBannerPosition = adPosition;
  if (manager->bigbannerview) manager->bigbannerview->show();
}

// Hides the banner even when the flags kept it from showing: some other control may have.
void BigBannerAdPanel::on_disable() {
  AdsManager* manager = AdsManager::Instance.get();
  if (manager && manager->bigbannerview) manager->bigbannerview->hide();
}

}  // namespace game
