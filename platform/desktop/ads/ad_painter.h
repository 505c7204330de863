#pragma once
// The advertisements the ad services have on screen, drawn over the game's UI: shown banners of
// every service as labelled ad slots, and the full-screen ad of the AdScreen as an opaque overlay
// with its format, countdown and close control. Like the UI painter it needs an ImGui context with
// built fonts but no GL.
#include "platform/desktop/ads/ad_layout.h"
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/math/math.h"

#include <imgui.h>

#include <vector>

namespace platform {
class Engine;
struct ShownAd;
}  // namespace platform

namespace platform::desktop {

// The banners shown and loaded right now (platform/services/banner_layout.h).
using platform::shown_banners;

// Whether a full-screen ad covers the app (nothing of the game shows or takes input).
bool ad_covers_app(const Engine& engine);

void paint_banners(ImDrawList& list, const UiFonts& fonts, const std::vector<BannerSlot>& slots, const Vec2& display);
// `remaining`: real seconds left on the countdown; `watched`: it ran out.
void paint_ad_overlay(ImDrawList& list, const UiFonts& fonts, const ShownAd& ad, double remaining, bool watched,
                      const Vec2& display);

// Both, from the engine's services: banners, and over them the full-screen ad when one shows.
void paint_ads(const Engine& engine, ImDrawList& list, const UiFonts& fonts, const Vec2& display);

}  // namespace platform::desktop
