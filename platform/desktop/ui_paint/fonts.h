#pragma once
// The UI's typeface in the ImGui atlas at a few pixel sizes, and the scale those sizes are loaded
// at so texts stay sharp on large displays.
#include "platform/math/math.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace platform {
class Engine;
}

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

}  // namespace platform::desktop
