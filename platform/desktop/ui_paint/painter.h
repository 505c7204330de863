#pragma once
// Turns the engine's UI tree into ImGui draw-list shapes: it walks the canvases in draw order and
// hands each element's parts to their painters (*_painter.h beside it): images (plain, rounded,
// elliptic, partly filled), raw images, texts with outlines, buttons with their hover, pressed and
// disabled looks, sliders, scroll bars, input fields with a caret, and the shine band.
// It needs an ImGui context with built fonts but no GL, so it runs in tests without a display.
//
// Buttons answer to the engine's pointer router (platform/ui), never to ImGui's own input: the
// looks here only show what the router does.
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/paint_common.h"
#include "platform/desktop/ui_paint/text_layout.h"
#include "platform/math/math.h"

#include <imgui.h>

#include <functional>
#include <string_view>

namespace platform {
class Engine;
struct RenderTexture;
}  // namespace platform

namespace platform::desktop {

// Pictures drawn in code for images whose sprite names one (the game brings its own); false when
// the name is not one of them, and the image is painted plain.
using SpriteArtPainter = std::function<bool(ImDrawList&, const Affine2&, const Image&, const Vec2& min,
                                            const Vec2& max, const ui_paint::Look&, const UiFonts&)>;

class UiPainter {
 public:
  explicit UiPainter(UiFonts fonts) : fonts_(std::move(fonts)) {}
  void set_fonts(UiFonts fonts) { fonts_ = std::move(fonts); }
  const UiFonts& fonts() const { return fonts_; }

  // Everything shown, on top of what the list already holds. display_size is the drawable's size
  // in pixels (the engine's Screen size is mapped onto it); real_time drives the caret and shine.
  void paint(const Engine& engine, ImDrawList& list, const Vec2& display_size, double real_time) const;

  // Whether a shown, fully opaque plain image covers the whole display: what lies under the UI
  // then needs no drawing.
  bool covers_display(const Engine& engine, const Vec2& display_size) const;

  // The GPU texture showing a render texture, when the renderer has one; without it a raw image
  // is a framed placeholder with the texture's name.
  std::function<ImTextureID(const RenderTexture&)> texture_for;
  SpriteArtPainter sprite_art;

  // A text set in a box of size_px whose top-left is at top_left (pixels, y down), in these fonts.
  TextLayout layout(const TextStyle& style, std::string_view content, const Vec2& top_left, const Vec2& size_px,
                    float pixels_per_unit) const;

 private:
  UiFonts fonts_;
};

}  // namespace platform::desktop
