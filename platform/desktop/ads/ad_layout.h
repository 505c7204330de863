#pragma once
// Where the advertisements go in the window, as plain geometry (drawable pixels, origin top-left,
// y down) so it can be checked without a display: the banner slots (platform/services/banner_layout.h,
// shared with the UI's layout), and the parts of the full-screen overlay with its close control.
#include "platform/math/math.h"
#include "platform/services/ad_network.h"
#include "platform/services/banner_layout.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

using platform::ad_units_to_pixels;
using platform::banner_pixels;
using platform::banner_rect;
using platform::banner_rects;
using platform::BannerSlot;
using platform::parse_mediation_position;
using platform::PixelRect;

// "Ad · banner 320x50", "Ad · 300x250", "Ad · adaptive banner".
std::string banner_label(BannerSize size);

// The full-screen overlay's parts.
struct AdOverlayLayout {
  PixelRect badge;    // the small "Ad" mark, top-left
  PixelRect close;    // the close control, top-right: the whole area that takes a press
  PixelRect card;     // the advertisement itself, in the middle
  PixelRect progress; // how much has been watched, under the card
  float text_pixels = 16;   // body text
  float title_pixels = 32;  // the format on the card
};
AdOverlayLayout ad_overlay_layout(const Vec2& display);

// "Rewarded video", "Interstitial", "App open ad", "Rewarded interstitial"; others as they come.
std::string ad_format_title(const std::string& format, bool rewarded);
// What the countdown says: "Reward in 3 s" while a rewarded ad runs, "Reward earned" once it ran
// out; "Ad ends in 3 s", then nothing, for the others. Seconds are rounded up.
std::string ad_countdown_text(bool rewarded, double remaining);

}  // namespace platform::desktop
