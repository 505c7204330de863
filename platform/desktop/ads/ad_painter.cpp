#include "platform/desktop/ads/ad_painter.h"

#include "platform/engine/engine.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_screen.h"
#include "platform/services/secondary_ad_network.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace platform::desktop {

namespace {

// The game's gold and dark label (its screens' palette), so the ad mark reads like its buttons.
constexpr ImU32 kGold = IM_COL32(245, 194, 46, 255);
constexpr ImU32 kDarkLabel = IM_COL32(31, 23, 5, 255);
constexpr ImU32 kSlotFace = IM_COL32(246, 247, 249, 255);
constexpr ImU32 kSlotEdge = IM_COL32(160, 166, 176, 255);
constexpr ImU32 kSlotText = IM_COL32(52, 58, 68, 255);
constexpr ImU32 kSlotSmall = IM_COL32(110, 116, 126, 255);
constexpr ImU32 kChoices = IM_COL32(40, 150, 220, 255);
constexpr ImU32 kCoverTop = IM_COL32(20, 26, 40, 255);
constexpr ImU32 kCoverBottom = IM_COL32(6, 8, 14, 255);
constexpr ImU32 kCardTop = IM_COL32(46, 92, 158, 255);    // the palette's blue
constexpr ImU32 kCardBottom = IM_COL32(41, 140, 82, 255);  // and green
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kDim = IM_COL32(200, 206, 216, 255);
constexpr ImU32 kFaint = IM_COL32(140, 148, 160, 255);
constexpr ImU32 kTrack = IM_COL32(255, 255, 255, 46);

ImVec2 im(const Vec2& v) { return {v.x, v.y}; }

// One line of text in a size that fits `widest`, bold drawn twice a pixel apart when the bold face
// is missing.
struct Line {
  const ImFont* font = nullptr;
  float pixels = 0;
  Vec2 size{0};
  bool fake_bold = false;
};

Line measure(const UiFonts& fonts, const std::string& text, float pixels, bool bold, float widest) {
  Line l;
  l.font = fonts.pick(pixels, bold, &l.fake_bold);
  if (!l.font || text.empty()) return l;
  // Drawn much larger than the biggest face loaded, letters go soft.
  l.pixels = std::min(pixels, l.font->FontSize * 1.15f);
  ImVec2 s = l.font->CalcTextSizeA(l.pixels, FLT_MAX, 0, text.c_str());
  if (widest > 0 && s.x > widest) {
    l.pixels *= widest / s.x;
    s = l.font->CalcTextSizeA(l.pixels, FLT_MAX, 0, text.c_str());
  }
  l.size = {s.x, s.y};
  return l;
}

void draw(ImDrawList& list, const Line& l, const std::string& text, Vec2 top_left, ImU32 col) {
  if (!l.font || text.empty()) return;
  top_left = {std::round(top_left.x), std::round(top_left.y)};
  list.AddText(l.font, l.pixels, im(top_left), col, text.c_str());
  if (l.fake_bold) list.AddText(l.font, l.pixels, im(top_left + Vec2(1, 0)), col, text.c_str());
}

// Centred on `centre`; returns the line's size.
Vec2 centred(ImDrawList& list, const UiFonts& fonts, const std::string& text, const Vec2& centre, float pixels,
             bool bold, float widest, ImU32 col) {
  const Line l = measure(fonts, text, pixels, bold, widest);
  draw(list, l, text, centre - l.size * 0.5f, col);
  return l.size;
}

void paint_slot(ImDrawList& list, const UiFonts& fonts, const BannerSlot& slot, const PixelRect& r, float unit) {
  const Vec2 size = r.size();
  if (size.x < 2 || size.y < 2) return;
  list.AddRectFilled(im(r.min), im(r.max), kSlotFace);
  list.AddRect(im(r.min), im(r.max), kSlotEdge, 0, 0, std::clamp(unit, 1.0f, 3.0f));
  // The small corner mark ad slots carry.
  const float mark = std::clamp(std::min(size.x, size.y) * 0.16f, 6.0f, 28.0f);
  list.AddTriangleFilled(im({r.max.x - mark, r.min.y}), im({r.max.x, r.min.y}), im({r.max.x, r.min.y + mark}), kChoices);

  const bool tall = slot.size == BannerSize::medium_rectangle;
  // Sized as a phone would set it, never more than the slot's own proportion allows.
  const float label_px = std::max(9.0f, std::min(tall ? size.x * 0.075f : size.y * 0.32f, 16 * unit));
  const float small_px = label_px * 0.62f;
  const std::string small = slot.unit.empty() ? slot.service : fmt::format("{} \u00b7 {}", slot.service, slot.unit);
  const bool room_for_small = size.y > label_px * 1.15f + small_px * 1.3f + 4;
  const float widest = size.x - mark * 2.5f;
  const Vec2 c = r.centre();
  if (room_for_small) {
    const float gap = label_px * 0.15f;
    const Line top = measure(fonts, banner_label(slot.size), label_px, true, widest);
    const Line low = measure(fonts, small, small_px, false, widest);
    const float block = top.size.y + gap + low.size.y;
    const float y = c.y - block * 0.5f;
    draw(list, top, banner_label(slot.size), {c.x - top.size.x * 0.5f, y}, kSlotText);
    draw(list, low, small, {c.x - low.size.x * 0.5f, y + top.size.y + gap}, kSlotSmall);
  } else {
    centred(list, fonts, banner_label(slot.size), c, label_px, true, widest, kSlotText);
  }
}

void paint_close(ImDrawList& list, const UiFonts& fonts, const PixelRect& r, bool prominent) {
  const Vec2 size = r.size();
  const float radius = size.y * 0.5f;
  list.AddRectFilled(im(r.min), im(r.max), prominent ? kWhite : IM_COL32(255, 255, 255, 215), radius);
  // The X in a circle at the left end, "Close" beside it.
  const Vec2 ring{r.min.x + radius, r.min.y + radius};
  list.AddCircleFilled(im(ring), radius * 0.72f, kDarkLabel, 32);
  const float arm = radius * 0.3f, thick = std::max(2.0f, radius * 0.12f);
  list.AddLine(im(ring - Vec2(arm)), im(ring + Vec2(arm)), kWhite, thick);
  list.AddLine(im(ring + Vec2(arm, -arm)), im(ring + Vec2(-arm, arm)), kWhite, thick);
  const float text_left = ring.x + radius * 0.95f;
  const Line l = measure(fonts, "Close", size.y * 0.42f, true, r.max.x - text_left - radius * 0.35f);
  draw(list, l, "Close", {text_left, ring.y - l.size.y * 0.5f}, kDarkLabel);
}

}  // namespace

bool ad_covers_app(const Engine& engine) {
  const AdScreen* screen = engine.system<AdScreen>();
  return screen && screen->showing().has_value();
}

void paint_banners(ImDrawList& list, const UiFonts& fonts, const std::vector<BannerSlot>& slots, const Vec2& display) {
  const std::vector<PixelRect> rects = banner_rects(slots, display);
  const float unit = ad_units_to_pixels(display);
  for (std::size_t i = 0; i < slots.size(); ++i) paint_slot(list, fonts, slots[i], rects[i], unit);
}

void paint_ad_overlay(ImDrawList& list, const UiFonts& fonts, const ShownAd& ad, double remaining, bool watched,
                      const Vec2& display) {
  const AdOverlayLayout l = ad_overlay_layout(display);
  list.AddRectFilledMultiColor({0, 0}, im(display), kCoverTop, kCoverTop, kCoverBottom, kCoverBottom);

  // "Ad" mark and what this is.
  list.AddRectFilled(im(l.badge.min), im(l.badge.max), kGold, l.badge.size().y * 0.25f);
  centred(list, fonts, "Ad", l.badge.centre(), l.text_pixels * 0.95f, true, l.badge.size().x * 0.9f, kDarkLabel);
  const float after_badge = l.badge.max.x + l.text_pixels * 0.6f;
  const Line head = measure(fonts, "Advertisement", l.text_pixels * 1.1f, true, l.close.min.x - after_badge - l.text_pixels);
  draw(list, head, "Advertisement", {after_badge, l.badge.centre().y - head.size.y * 0.5f}, kWhite);

  // Countdown beside the close control, which closes whenever it is pressed.
  const std::string countdown = ad_countdown_text(ad.rewarded, watched ? 0 : remaining);
  if (!countdown.empty()) {
    const Line c = measure(fonts, countdown, l.text_pixels, false, display.x * 0.4f);
    draw(list, c, countdown, {l.close.min.x - l.text_pixels * 0.8f - c.size.x, l.close.centre().y - c.size.y * 0.5f},
         ad.rewarded && watched ? kGold : kDim);
  }
  paint_close(list, fonts, l.close, watched || !ad.rewarded);

  // The advertisement itself.
  const PixelRect& card = l.card;
  if (card.size().y > l.title_pixels) {
    const float round = std::min(card.size().x, card.size().y) * 0.05f;
    list.AddRectFilled(im(card.min), im(card.max), kCardTop, round);
    const int from = list.VtxBuffer.Size;
    list.AddRectFilled(im({card.min.x, card.centre().y}), im(card.max), kCardBottom, round, ImDrawFlags_RoundCornersBottom);
    // The lower half shades into the upper.
    for (int i = from; i < list.VtxBuffer.Size; ++i) {
      ImDrawVert& v = list.VtxBuffer[i];
      const float t = std::clamp((v.pos.y - card.centre().y) / std::max(1.0f, card.max.y - card.centre().y), 0.0f, 1.0f);
      const float a = static_cast<float>((v.col >> IM_COL32_A_SHIFT) & 0xFF) * t;
      v.col = (v.col & ~IM_COL32_A_MASK) | (static_cast<ImU32>(a + 0.5f) << IM_COL32_A_SHIFT);
    }
    const float widest = card.size().x * 0.86f;
    const std::string title = ad_format_title(ad.format, ad.rewarded);
    const Vec2 c = card.centre();
    const Vec2 t = centred(list, fonts, title, {c.x, c.y - l.title_pixels * 0.45f}, l.title_pixels, true, widest, kWhite);
    std::string line;
    if (ad.rewarded) line = watched ? "Reward earned: close to go back to the game" : "Watch to the end to earn the reward";
    else line = "Close it to go back to the game";
    centred(list, fonts, line, {c.x, c.y - l.title_pixels * 0.45f + t.y * 0.5f + l.text_pixels * 1.1f},
            l.text_pixels * 1.05f, false, widest, kWhite);
  }

  // How much has been watched.
  const float done = ad.seconds > 0 ? static_cast<float>(std::clamp(1 - remaining / ad.seconds, 0.0, 1.0)) : 1.0f;
  const float bar_round = l.progress.size().y * 0.5f;
  list.AddRectFilled(im(l.progress.min), im(l.progress.max), kTrack, bar_round);
  if (done > 0 || watched)
    list.AddRectFilled(im(l.progress.min),
                       im({l.progress.min.x + l.progress.size().x * (watched ? 1.0f : done), l.progress.max.y}), kGold,
                       bar_round);

  // Who served it, in small print at the foot.
  const std::string small = fmt::format("Served by {} \u00b7 {} \u00b7 unit {}", ad.service, ad.format,
                                        AdMediation::masked(ad.unit_id));
  const Line s = measure(fonts, small, l.text_pixels * 0.75f, false, display.x * 0.9f);
  draw(list, s, small, {(display.x - s.size.x) * 0.5f, display.y - l.text_pixels * 1.2f - s.size.y}, kFaint);
}

void paint_ads(const Engine& engine, ImDrawList& list, const UiFonts& fonts, const Vec2& display) {
  if (fonts.regular.empty()) return;
  const AdScreen* screen = engine.system<AdScreen>();
  if (screen && screen->showing()) {
    paint_ad_overlay(list, fonts, *screen->showing(), screen->remaining(), screen->watched(), display);
    return;
  }
  paint_banners(list, fonts, shown_banners(engine), display);
}

}  // namespace platform::desktop
