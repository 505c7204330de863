#pragma once
// Turns the engine's UI tree into ImGui draw-list shapes: canvases in draw order, images (plain,
// rounded, elliptic, partly filled), raw images, texts with outlines, buttons with their hover,
// pressed and disabled looks, sliders, scroll bars, input fields with a caret, and the shine band.
// It needs an ImGui context with built fonts but no GL, so it runs in tests without a display.
//
// Buttons answer to the engine's pointer router (platform/ui), never to ImGui's own input: the
// looks here only show what the router does.
#include "platform/math/math.h"
#include "platform/ui/text.h"

#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
struct RenderTexture;
}  // namespace platform

namespace platform::desktop {

// The UI's typeface at a few pixel sizes; a text uses the smallest size no more than 5% under its
// own (the largest if none) and is scaled to fit.
struct UiFonts {
  std::vector<ImFont*> regular;  // rising FontSize
  std::vector<ImFont*> bold;     // may be empty: bold is then drawn twice, a pixel apart
  const ImFont* pick(float pixels, bool want_bold, bool* faked_bold = nullptr) const;
};

// Pixel sizes loaded for the UI's texts at one pixel per canvas unit (their sizes run from about
// 20 to 64 units); a larger canvas scale loads them that much larger, so texts stay sharp.
inline constexpr float kUiFontPixels[] = {18, 28, 40, 64};

// Adds the font file at each size of kUiFontPixels times `scale`, and the bold face when
// `bold_path` names a readable file. An empty regular list with the reason in *error when `path`
// cannot be read.
UiFonts add_ui_fonts(ImFontAtlas& atlas, const std::string& path, const std::string& bold_path, std::string* error,
                     float scale = 1);

// Pixels per unit of the largest screen canvas shown on a display of this size: the scale the
// UI's texts are drawn at.
float ui_text_scale(const Engine& engine, const Vec2& display_size);

// How a text is set, as a Text component or an input field without one describes it.
struct TextStyle {
  int font_size = 14;
  TextAnchor alignment = TextAnchor::upper_left;
  TextOverflow horizontal_overflow = TextOverflow::wrap;
  TextVerticalOverflow vertical_overflow = TextVerticalOverflow::truncate;
  float line_spacing = 1;
  bool bold = false;
  static TextStyle of(const Text& text);
};

// One laid-out line, in the draw list's pixels before any rotation.
struct TextLine {
  std::string_view text;
  Vec2 position;  // top-left
  float width = 0;
};

struct TextLayout {
  const ImFont* font = nullptr;
  float pixels = 0;  // the size drawn at
  bool faked_bold = false;
  float line_height = 0;
  std::vector<TextLine> lines;  // at least one (possibly empty) when font is set
};

// Names of sprites drawn as ellipses rather than (rounded) rectangles: those containing "circle",
// "knob" or "dot" (case-insensitive), as round UI sprites are usually named.
bool sprite_is_round(std::string_view sprite);

class UiPainter {
 public:
  explicit UiPainter(UiFonts fonts) : fonts_(std::move(fonts)) {}
  void set_fonts(UiFonts fonts) { fonts_ = std::move(fonts); }

  // Everything shown, on top of what the list already holds. display_size is the drawable's size
  // in pixels (the engine's Screen size is mapped onto it); real_time drives the caret and shine.
  void paint(const Engine& engine, ImDrawList& list, const Vec2& display_size, double real_time) const;

  // Whether a shown, fully opaque plain image covers the whole display: what lies under the UI
  // then needs no drawing.
  bool covers_display(const Engine& engine, const Vec2& display_size) const;

  // The GPU texture showing a render texture, when the renderer has one; without it a raw image
  // is a framed placeholder with the texture's name.
  std::function<ImTextureID(const RenderTexture&)> texture_for;

  // A text set in a box of size_px whose top-left is at top_left (pixels, y down).
  TextLayout layout(const TextStyle& style, std::string_view content, const Vec2& top_left, const Vec2& size_px,
                    float pixels_per_unit) const;

 private:
  UiFonts fonts_;
};

}  // namespace platform::desktop
