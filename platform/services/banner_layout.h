#pragma once
// Where the ad services' banners stand on a screen, as plain geometry (pixels, origin top-left,
// y down): banner slots at their standard sizes scaled as a phone would scale them. The window
// draws them at these rectangles, and the UI lays its screens out around the same rectangles, so
// both read them from here.
#include "platform/math/math.h"
#include "platform/services/ad_network.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class Engine;

struct PixelRect {
  Vec2 min{0};
  Vec2 max{0};

  Vec2 size() const { return max - min; }
  Vec2 centre() const { return (min + max) * 0.5f; }
  float area() const { return std::max(0.0f, max.x - min.x) * std::max(0.0f, max.y - min.y); }
  bool contains(const Vec2& p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  bool contains(const PixelRect& o) const {
    return o.min.x >= min.x && o.min.y >= min.y && o.max.x <= max.x && o.max.y <= max.y;
  }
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

// The mediation service names positions its own way ("top-center", "bottom-left", "centered").
std::optional<BannerPosition> parse_mediation_position(const std::string& text);

// The banners the services show: the ad network's views, the mediation service's views, then the
// secondary network's banner. `loaded_only`: only those holding an ad (what the window draws);
// else also those asked to show whose ad is still on its way (the room a screen keeps for them).
std::vector<BannerSlot> shown_banners(const Engine& engine, bool loaded_only = true);

// What is left of `area` once each banner's band is cut away: for each banner that reaches into
// it, the cut along one of the banner's sides that leaves the most of it (a banner across the
// bottom takes the bottom band, a tall one at a side of a wide screen the column beside it).
PixelRect area_clear_of(PixelRect area, const std::vector<PixelRect>& banners);

}  // namespace platform
