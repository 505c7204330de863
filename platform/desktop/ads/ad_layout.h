#pragma once
// Where the advertisements go in the window, as plain geometry (drawable pixels, origin top-left,
// y down) so it can be checked without a display: banner slots at their standard sizes scaled as
// a phone would scale them, and the parts of the full-screen overlay with its close control.
#include "platform/math/math.h"
#include "platform/services/ad_network.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

struct PixelRect {
  Vec2 min{0};
  Vec2 max{0};

  Vec2 size() const { return max - min; }
  Vec2 centre() const { return (min + max) * 0.5f; }
  bool contains(const Vec2& p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  bool overlaps(const PixelRect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  bool operator==(const PixelRect&) const = default;
};

// Pixels per density-independent unit: a phone's shorter side is about 400 of them, so a banner
// takes the share of the window it would take of a phone's screen.
float ad_units_to_pixels(const Vec2& display);

// A shown banner, whichever service shows it.
struct BannerSlot {
  BannerSize size = BannerSize::standard;
  BannerPosition position = BannerPosition::bottom;
  std::string service;  // "ad network", "ad mediation", "secondary ad network"
  std::string unit;     // unit id or placement
};

// The banner's size in pixels: standard 320x50 and medium rectangle 300x250 units (shrunk to fit
// a narrow window), anchored adaptive the full width and an eighth of the height, kept within 50 to
// 64 units.
Vec2 banner_pixels(BannerSize size, const Vec2& display);
// One banner alone at its position.
PixelRect banner_rect(BannerSize size, BannerPosition position, const Vec2& display);
// Every slot's rectangle, in order: banners sharing an edge stack inwards from it instead of
// covering each other (the centre is shared).
std::vector<PixelRect> banner_rects(const std::vector<BannerSlot>& slots, const Vec2& display);

// "Ad · banner 320x50", "Ad · 300x250", "Ad · adaptive banner".
std::string banner_label(BannerSize size);

// The mediation service names positions its own way ("top-center", "bottom-left", "centered").
std::optional<BannerPosition> parse_mediation_position(const std::string& text);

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
