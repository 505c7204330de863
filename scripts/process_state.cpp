#include "scripts/process_state.h"

#include "scripts/ads/AdsIDS.h"
#include "scripts/progress/BallSelection.h"
#include "scripts/progress/spintimer.h"

namespace game {

void reset_process_state() {
  BallSelection::currentCar = 0;
  AdsIDS::instance.reset();
  spintimer::spinwatch_ad = false;
}

}  // namespace game
