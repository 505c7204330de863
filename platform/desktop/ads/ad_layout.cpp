#include "platform/desktop/ads/ad_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform::desktop {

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

std::string banner_label(BannerSize size) {
  switch (size) {
    case BannerSize::standard: return "Ad \u00b7 banner 320x50";
    case BannerSize::medium_rectangle: return "Ad \u00b7 300x250";
    case BannerSize::anchored_adaptive: return "Ad \u00b7 adaptive banner";
  }
  return "Ad";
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

AdOverlayLayout ad_overlay_layout(const Vec2& display) {
  const float s = std::min(display.x, display.y);
  const float margin = s * 0.03f;
  AdOverlayLayout l;
  l.text_pixels = std::clamp(s * 0.032f, 12.0f, 64.0f);
  l.title_pixels = std::clamp(s * 0.075f, 18.0f, 120.0f);

  // Big enough for a thumb on a phone, never more than half the width.
  const float button_h = std::clamp(s * 0.085f, 28.0f, 150.0f);
  const float button_w = std::min(button_h * 2.9f, display.x * 0.5f);
  l.close = {{display.x - margin - button_w, margin}, {display.x - margin, margin + button_h}};

  // The mark level with the close control.
  const Vec2 badge{l.text_pixels * 2.4f, std::min(l.text_pixels * 1.5f, button_h)};
  const float badge_top = l.close.centre().y - badge.y * 0.5f;
  l.badge = {{margin, badge_top}, {margin + badge.x, badge_top + badge.y}};

  // Upright, the advertisement is a tall picture; across, a wide one.
  const float card_w = std::min(display.x * 0.8f, s * 1.2f);
  const float aspect = display.y > display.x ? 1.3f : 0.75f;
  const float top = l.close.max.y + margin;
  const float card_h = std::max(0.0f, std::min({display.y * 0.55f, card_w * aspect, display.y - top - margin * 4}));
  const Vec2 card_min{(display.x - card_w) * 0.5f, std::max(top, (display.y - card_h) * 0.5f)};
  l.card = {card_min, card_min + Vec2(card_w, card_h)};
  const float bar_h = std::max(4.0f, s * 0.012f);
  l.progress = {{l.card.min.x, l.card.max.y + margin}, {l.card.max.x, l.card.max.y + margin + bar_h}};
  return l;
}

std::string ad_format_title(const std::string& format, bool rewarded) {
  if (format == "rewarded") return "Rewarded video";
  if (format == "interstitial") return "Interstitial";
  if (format == "app open") return "App open ad";
  if (format == "rewarded interstitial") return "Rewarded interstitial";
  std::string t = format.empty() ? (rewarded ? "rewarded" : "advertisement") : format;
  t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

std::string ad_countdown_text(bool rewarded, double remaining) {
  const long seconds = remaining > 0 ? static_cast<long>(std::ceil(remaining - 1e-9)) : 0;
  if (rewarded) return seconds > 0 ? fmt::format("Reward in {} s", seconds) : "Reward earned";
  return seconds > 0 ? fmt::format("Ad ends in {} s", seconds) : "";
}

}  // namespace platform::desktop
