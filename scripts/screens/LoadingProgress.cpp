#include "scripts/screens/LoadingProgress.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// A wait of no known length goes half the way to its ceiling in this many seconds, and never past
// the ceiling: a full bar would say it is over.
constexpr float kUnknownHalfway = 1.5f;
constexpr float kUnknownCeiling = 0.95f;
}  // namespace

float LoadingProgress::progress(float elapsed, float seconds) {
  if (elapsed <= 0) return 0;
  if (seconds > 0) return std::min(1.0f, elapsed / seconds);
  return kUnknownCeiling * (1 - std::exp2(-elapsed / kUnknownHalfway));
}

bool LoadingProgress::waiting() const {
  for (const auto& s : screens)
    if (const platform::Object* o = s.get(); o && o->active_in_hierarchy()) return false;
  return true;
}

void LoadingProgress::on_enable() {
  elapsed_ = 0;
  shown_ = false;
  if (platform::Image* b = bar.get()) b->set_fill_amount(0);
}

void LoadingProgress::late_update() {
  const bool wait = waiting();
  if (platform::Object* c = content.get(); c && c->active_self() != wait) c->set_active(wait);
  if (!wait) {
    shown_ = false;
    return;
  }
  // Each wait starts its bar from the left.
  // A wait of no known length may be an ad's, which can stop the game's clock.
  const float step = seconds > 0 ? engine().time().delta_time() : engine().time().unscaled_delta_time();
  elapsed_ = shown_ ? elapsed_ + step : 0;
  shown_ = true;
  if (platform::Image* b = bar.get()) b->set_fill_amount(progress(elapsed_, seconds));
}

}  // namespace game
