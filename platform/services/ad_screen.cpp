/*
 * Runs one advertisement at a time from opening to closing. Opening stops the engine's time scale
 * and stores both callbacks. Each frame then compares unscaled time with the countdown, since
 * scaled time stands still meanwhile, reports the ad as watched and may close it. Closing restores
 * the time scale and passes on whether the countdown was reached.
 */
#include "platform/services/ad_screen.h"

#include "platform/device/log.h"
#include "platform/services/ad_mediation.h"

#include <algorithm>

namespace platform {

namespace {
// Frame times are sums of steps; a countdown that ends on a frame's time must count as ended.
constexpr double kTimeSlack = 1e-9;
}  // namespace

AdScreen& AdScreen::of(Engine& engine) {
  if (auto* s = engine.system<AdScreen>()) return *s;
  return engine.add_system<AdScreen>(engine);
}

bool AdScreen::open(ShownAd ad, std::function<void()> watched, std::function<void(bool)> closed) {
  if (shown_) {
    log::warning("ad screen: {} {} refused, {} {} is on screen", ad.service, ad.format, shown_->service,
                 shown_->format);
    return false;
  }
  ad.seconds = std::max(0.0, ad.seconds);
  ad.opened_at = engine_.time().unscaled_time();
  // Must be read before the next line zeroes it. The refusal above keeps a second ad from saving
  // that 0.
  saved_time_scale_ = engine_.time().time_scale();
  engine_.time().set_time_scale(0);
  opened_frame_ = engine_.time().frame_count();
  watched_ = false;
  on_watched_ = std::move(watched);
  on_closed_ = std::move(closed);
  log::info("ad screen: {} {} ({}) for {} s", ad.service, ad.format, AdMediation::masked(ad.unit_id), ad.seconds);
  shown_ = std::move(ad);
  ++opened_;
  return true;
}

double AdScreen::remaining() const {
  if (!shown_ || watched_) return 0;
  return std::max(0.0, shown_->opened_at + shown_->seconds - engine_.time().unscaled_time());
}

void AdScreen::close() {
  if (!shown_) return;
  engine_.time().set_time_scale(saved_time_scale_);
  const bool watched = watched_;
  auto closed = std::move(on_closed_);
  log::info("ad screen: {} {} closed{}", shown_->service, shown_->format, watched ? "" : " early");
  // State is cleared before the callback runs, so the callback can open the next ad.
  shown_.reset();
  watched_ = false;
  on_watched_ = {};
  on_closed_ = {};
  if (closed) closed(watched);
}

void AdScreen::begin_frame() {
  if (!shown_) return;
  const double now = engine_.time().unscaled_time();
  if (!watched_ && now + kTimeSlack >= shown_->opened_at + shown_->seconds) {
    watched_ = true;
    auto watched = std::move(on_watched_);
    on_watched_ = {};
    if (watched) watched();
  }
  // Opened in frame 10, an ad closes here in frame 12 at the earliest, even with 0 seconds.
  if (watched_ && auto_close && engine_.time().frame_count() >= opened_frame_ + 2) close();
}

}  // namespace platform
