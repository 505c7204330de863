#include "platform/desktop/ui_paint/fonts.h"

#include "platform/engine/engine.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace platform::desktop {

namespace {

// Latin with its accents, the punctuation a phone's keyboard types (curly quotes, dashes, the
// ellipsis) and the euro sign: all the game's texts and a typed name need. Every glyph costs atlas
// memory at each size, and the highest code point sets the size of each font's lookup tables.
const ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2010, 0x2044, 0x20AC, 0x20AC, 0};

// The whole file in memory ImGui may free, or nothing.
void* load_font_file(const std::string& path, int* size) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff length = in.tellg();
  if (length <= 0 || length > (1 << 30)) return nullptr;
  in.seekg(0);
  void* data = IM_ALLOC(static_cast<std::size_t>(length));
  if (!in.read(static_cast<char*>(data), length)) {
    IM_FREE(data);
    return nullptr;
  }
  *size = static_cast<int>(length);
  return data;
}

}  // namespace

const ImFont* UiFonts::pick(float pixels, bool want_bold, bool* faked_bold) const {
  const bool use_bold = want_bold && !bold.empty();
  if (faked_bold) *faked_bold = want_bold && !use_bold;
  const auto& set = use_bold ? bold : regular;
  if (set.empty()) return nullptr;
  for (const ImFont* f : set)
    if (f->FontSize >= pixels * 0.95f) return f;
  return set.back();
}

UiFonts add_ui_fonts(ImFontAtlas& atlas, const std::string& path, const std::string& bold_path, std::string* error,
                     float scale) {
  scale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 8.0f);
  UiFonts fonts;
  ImFontConfig config;
  config.OversampleH = 1;  // half the atlas memory; glyphs snap to whole pixels instead
  config.PixelSnapH = true;
  config.OversampleV = 1;
  // One copy of the file serves every size; the atlas frees it with the first size's input.
  auto add = [&](const std::string& p, std::vector<ImFont*>& into) {
    int size = 0;
    void* data = p.empty() ? nullptr : load_font_file(p, &size);
    if (!data) return false;
    for (float base : kUiFontPixels) {
      config.FontDataOwnedByAtlas = into.empty();
      const float px = std::max(6.0f, std::round(base * scale));
      ImFont* f = atlas.AddFontFromMemoryTTF(data, size, px, &config, kGlyphRanges);
      if (!f) {
        if (into.empty()) IM_FREE(data);
        into.clear();
        return false;
      }
      into.push_back(f);
    }
    return true;
  };
  if (!std::ifstream(path, std::ios::binary).good()) {
    if (error) *error = fmt::format("cannot read the UI font '{}'", path);
    return fonts;
  }
  if (!add(path, fonts.regular)) {
    if (error) *error = fmt::format("'{}' is not a font ImGui can load", path);
    return fonts;
  }
  add(bold_path, fonts.bold);
  return fonts;
}

float ui_text_scale(const Engine& engine, const Vec2& display) {
  const Vec2 screen = screen_size(engine);
  const float to_display = screen.y > 0 ? display.y / screen.y : 1.0f;
  float scale = 0;
  for (const Canvas* c : engine.find_objects_of_type<Canvas>()) {
    if (c->mode == CanvasMode::world || !c->is_active_and_enabled()) continue;
    scale = std::max(scale, c->scale_for(screen) * to_display);
  }
  return scale > 0 ? scale : 1.0f;
}

}  // namespace platform::desktop
