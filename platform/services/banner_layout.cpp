#include "platform/services/banner_layout.h"

#include "platform/engine/engine.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/secondary_ad_network.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

constexpr float kPhoneShortSideUnits = 400;

bool on_top_edge(BannerPosition p) {
  return p == BannerPosition::top || p == BannerPosition::top_left || p == BannerPosition::top_right;
}
bool on_bottom_edge(BannerPosition p) {
  return p == BannerPosition::bottom || p == BannerPosition::bottom_left || p == BannerPosition::bottom_right;
}

// Shrinks `size` as a whole until it fits in `room`.
Vec2 fit(Vec2 size, const Vec2& room) {
  float k = 1;
  if (size.x > room.x && size.x > 0) k = std::min(k, room.x / size.x);
  if (size.y > room.y && size.y > 0) k = std::min(k, room.y / size.y);
  return size * k;
}

BannerSize mediation_size(const AdMediation::ViewState& v) {
  if (v.format == AdFormat::mrec) return BannerSize::medium_rectangle;
  const auto it = v.extras.find("adaptive_banner");
  return it != v.extras.end() && it->second == "true" ? BannerSize::anchored_adaptive : BannerSize::standard;
}

}  // namespace

float ad_units_to_pixels(const Vec2& display) {
  return std::max(0.25f, std::min(display.x, display.y) / kPhoneShortSideUnits);
}

Vec2 banner_pixels(BannerSize size, const Vec2& display) {
  const float u = ad_units_to_pixels(display);
  switch (size) {
    case BannerSize::standard: return fit(Vec2(320, 50) * u, display);
    case BannerSize::medium_rectangle: return fit(Vec2(300, 250) * u, display);
    case BannerSize::anchored_adaptive: {
      // An eighth of the height, but no taller than such a banner gets on a phone: on one held
      // upright an eighth would bury the screens' bottom rows of buttons.
      return {display.x, std::min(display.y, std::clamp(display.y / 8, 50 * u, 64 * u))};
    }
  }
  return {0, 0};
}

PixelRect banner_rect(BannerSize size, BannerPosition position, const Vec2& display) {
  const Vec2 s = banner_pixels(size, display);
  const float left = 0, centre_x = (display.x - s.x) * 0.5f, right = display.x - s.x;
  const float top = 0, centre_y = (display.y - s.y) * 0.5f, bottom = display.y - s.y;
  Vec2 at{centre_x, centre_y};
  switch (position) {
    case BannerPosition::top: at = {centre_x, top}; break;
    case BannerPosition::bottom: at = {centre_x, bottom}; break;
    case BannerPosition::top_left: at = {left, top}; break;
    case BannerPosition::top_right: at = {right, top}; break;
    case BannerPosition::bottom_left: at = {left, bottom}; break;
    case BannerPosition::bottom_right: at = {right, bottom}; break;
    case BannerPosition::center: break;
  }
  return {at, at + s};
}

std::vector<PixelRect> banner_rects(const std::vector<BannerSlot>& slots, const Vec2& display) {
  std::vector<PixelRect> placed;
  placed.reserve(slots.size());
  for (const BannerSlot& slot : slots) {
    PixelRect r = banner_rect(slot.size, slot.position, display);
    const bool down = on_top_edge(slot.position), up = on_bottom_edge(slot.position);
    // Each move clears one banner already there, so this ends after at most as many moves.
    for (std::size_t moves = 0; (down || up) && moves <= placed.size(); ++moves) {
      const auto hit = std::find_if(placed.begin(), placed.end(), [&](const PixelRect& p) { return p.overlaps(r); });
      if (hit == placed.end()) break;
      const float h = r.size().y;
      r.min.y = down ? hit->max.y : hit->min.y - h;
      r.max.y = r.min.y + h;
    }
    placed.push_back(r);
  }
  return placed;
}

std::optional<BannerPosition> parse_mediation_position(const std::string& text) {
  std::string t;
  for (char c : text) t += c == '_' || c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (auto p = parse_banner_position(t)) return p;
  if (t == "top-center" || t == "top-centre") return BannerPosition::top;
  if (t == "bottom-center" || t == "bottom-centre") return BannerPosition::bottom;
  if (t == "center" || t == "centre" || t == "centered" || t == "centred") return BannerPosition::center;
  return std::nullopt;
}

std::vector<BannerSlot> shown_banners(const Engine& engine, bool loaded_only) {
  std::vector<BannerSlot> slots;
  if (const AdNetwork* network = engine.system<AdNetwork>())
    for (const AdNetwork::ViewState& v : network->views())
      if (v.shown && (v.loaded || !loaded_only)) slots.push_back({v.size, v.position, "ad network", v.unit_id});
  if (const AdMediation* mediation = engine.system<AdMediation>())
    for (const AdMediation::ViewState& v : mediation->views())
      if (v.shown && (v.loaded || !loaded_only))
        slots.push_back({mediation_size(v), parse_mediation_position(v.position).value_or(BannerPosition::bottom),
                         "ad mediation", v.unit_id});
  if (const SecondaryAdNetwork* secondary = engine.system<SecondaryAdNetwork>())
    if (!secondary->banner_shown().empty())
      slots.push_back({BannerSize::standard, BannerPosition::bottom, "secondary ad network", secondary->banner_shown()});
  return slots;
}

PixelRect area_clear_of(PixelRect area, const std::vector<PixelRect>& banners) {
  for (const PixelRect& b : banners) {
    if (!b.overlaps(area)) continue;
    PixelRect above = area, below = area, left = area, right = area;
    above.max.y = std::min(area.max.y, b.min.y);
    below.min.y = std::max(area.min.y, b.max.y);
    left.max.x = std::min(area.max.x, b.min.x);
    right.min.x = std::max(area.min.x, b.max.x);
    const std::array<PixelRect, 4> cuts{above, below, left, right};
    area = *std::max_element(cuts.begin(), cuts.end(),
                             [](const PixelRect& x, const PixelRect& y) { return x.area() < y.area(); });
  }
  return area;
}

}  // namespace platform
