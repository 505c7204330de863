#include "platform/desktop/ads/ad_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform::desktop {

std::string banner_label(BannerSize size) {
  switch (size) {
    case BannerSize::standard: return "Ad \u00b7 banner 320x50";
    case BannerSize::medium_rectangle: return "Ad \u00b7 300x250";
    case BannerSize::anchored_adaptive: return "Ad \u00b7 adaptive banner";
  }
  return "Ad";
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
