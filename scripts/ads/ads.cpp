#include "scripts/ads/ads.h"

#include "scripts/ads/AdsManager.h"

namespace game {

void ads::start() {
  // Nothing depends on the answer.
  static_cast<void>(AdsManager::Instance.get());
}

}  // namespace game
