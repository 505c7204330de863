#pragma once
// Draws the engine's UI tree over the 3D view with Dear ImGui's draw lists, put on screen by our
// own small GL renderer in the window's context. ImGui is only a painter here: it gets no events, and
// buttons answer to the engine's pointer router (see ui_painter.h).
#include "platform/desktop/window/gl_window.h"
#include "platform/desktop/ui_paint/screen_notice.h"
#include "platform/desktop/ui_paint/gl_renderer.h"
#include "platform/desktop/ui_paint/painter.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

struct ImGuiContext;

namespace platform {
class Engine;
}

namespace platform::desktop {

inline constexpr const char* kUiFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The UI font on this machine, or nothing with an error logged that names the path looked at and
// the package that provides it.
std::optional<std::string> find_ui_font(const std::string& path = kUiFontPath);
// The bold face next to a regular font file ("X.ttf" -> "X-Bold.ttf"), whether or not it exists.
std::string bold_font_beside(const std::string& path);

class UiDrawer {
 public:
  UiDrawer() = default;
  ~UiDrawer();
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // Once, after the GL context exists and is current. False with an error logged (naming the
  // path for a missing font) when it cannot draw; nothing is left set up then.
  bool init(SDL_Window* window, SDL_GLContext context, const std::string& font_path, GlApi api = GlApi::core33);
  bool ready() const { return context_ != nullptr; }

  // Each frame after the 3D pass, in the same context; draws over what is there, never clears.
  // width and height are the drawable's pixels. The ad services' banners go over the UI, a
  // full-screen ad instead of it, and a notice that is showing over everything.
  void draw(Engine& engine, int width, int height, const ScreenNotice* notice = nullptr);
  void shutdown();
  // Whether the UI hides the whole drawable (an opaque full-screen panel or a full-screen ad).
  bool covers_display(const Engine& engine, int width, int height) const;

  // The canvas scale the UI's fonts were last rasterised for.
  float font_scale() const { return font_scale_; }
  // How far the UI's scale may drift from the fonts' before they are made again.
  static constexpr float kFontScaleSlack = 0.12f;

  // Hands raw images the textures the renderer draws render textures into.
  void set_texture_lookup(std::function<ImTextureID(const RenderTexture&)> lookup);
  void set_sprite_art(SpriteArtPainter art);

 private:
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<UiPainter> painter_;
  void rebuild_fonts(float scale);

  std::unique_ptr<UiGlRenderer> renderer_;
  std::string font_path_;
  float font_scale_ = 1;
  Uint64 last_font_build_ = 0;
  Uint64 last_ticks_ = 0;
};

}  // namespace platform::desktop
