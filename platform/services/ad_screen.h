#pragma once
// The one full-screen advertisement on screen, whichever service showed it. While it shows, the
// app is covered: the engine's time scale is 0, and the value it had comes back when the ad closes.
// An ad counts as watched once its countdown (`seconds` of real time) has run out. Headless, the ad
// closes itself then; on the desktop (auto_close false) it waits for the player's close control,
// which may also be used early, and an ad closed early is not watched (a rewarded one pays nothing).
// An ad stays on screen for at least one whole frame after the one it opened in.
#include "platform/engine/engine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

struct ShownAd {
  std::string service;  // "ad mediation", "ad network"
  std::string format;   // "interstitial", "rewarded", "app open", "rewarded interstitial"
  std::string unit_id;
  double seconds = 5;   // the countdown, real seconds
  bool rewarded = false;
  double opened_at = 0;  // real seconds, set by open()
};

class AdScreen : public System {
 public:
  static AdScreen& of(Engine& engine);
  explicit AdScreen(Engine& engine) : engine_(engine) {}

  bool auto_close = true;

  // False (and nothing happens) while another ad is on screen. `watched` runs once, when the
  // countdown ends; `closed(watched)` runs once, when the ad leaves the screen.
  bool open(ShownAd ad, std::function<void()> watched, std::function<void(bool watched)> closed);
  const std::optional<ShownAd>& showing() const { return shown_; }
  // Real seconds left on the countdown; 0 when none shows or it has run out.
  double remaining() const;
  bool watched() const { return watched_; }
  // The close control: the ad leaves the screen at once.
  void close();
  // Ads opened so far.
  std::size_t opened() const { return opened_; }

  void begin_frame() override;

 private:
  Engine& engine_;
  std::optional<ShownAd> shown_;
  bool watched_ = false;
  float saved_time_scale_ = 1;
  std::int64_t opened_frame_ = 0;
  std::size_t opened_ = 0;
  std::function<void()> on_watched_;
  std::function<void(bool)> on_closed_;
};

}  // namespace platform
