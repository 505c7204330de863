#include "platform/desktop/ui_paint/drawer.h"

#include "platform/desktop/ads/ad_painter.h"
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/device/log.h"
#include "platform/engine/engine.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace platform::desktop {

namespace {

const char* glsl_version(GlApi api) { return api == GlApi::es30 ? "#version 300 es" : "#version 330 core"; }

}  // namespace

std::optional<std::string> find_ui_font(const std::string& path) {
  if (std::ifstream(path, std::ios::binary).good()) return path;
  log::error("UI font not found at {}: install the package fonts-dejavu-core (sudo apt-get install fonts-dejavu-core)",
             path);
  return std::nullopt;
}

std::string bold_font_beside(const std::string& path) {
  const auto dot = path.rfind(".ttf");
  if (dot == std::string::npos) return {};
  return path.substr(0, dot) + "-Bold.ttf";
}

UiDrawer::~UiDrawer() { shutdown(); }

bool UiDrawer::init(SDL_Window* window, SDL_GLContext context, const std::string& font_path, GlApi api) {
  shutdown();
  // The font first: it is the one thing a user can fix, and it needs no GL.
  if (!std::ifstream(font_path, std::ios::binary).good()) {
    log::error("UI drawer: cannot read the font {} (install fonts-dejavu-core)", font_path);
    return false;
  }
  if (!window || !context) {
    log::error("UI drawer: no window or GL context to draw in");
    return false;
  }
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;  // no empty rows kept in memory

  std::string error;
  UiFonts fonts = add_ui_fonts(*io.Fonts, font_path, bold_font_beside(font_path), &error);
  if (fonts.regular.empty()) {
    log::error("UI drawer: {}", error);
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    ImGui::SetCurrentContext(previous);
    return false;
  }
  renderer_ = std::make_unique<UiGlRenderer>();
  if (!renderer_->init(api, &error) || !renderer_->upload_fonts(*io.Fonts, &error)) {
    log::error("UI drawer: {}", error);
    renderer_.reset();
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    ImGui::SetCurrentContext(previous);
    return false;
  }
  painter_ = std::make_unique<UiPainter>(std::move(fonts));
  font_path_ = font_path;
  font_scale_ = 1;
  last_font_build_ = 0;
  last_ticks_ = SDL_GetTicks64();
  log::info("UI drawer ready: {}, font {}", glsl_version(api), font_path);
  return true;
}

void UiDrawer::set_texture_lookup(std::function<ImTextureID(const RenderTexture&)> lookup) {
  if (painter_) painter_->texture_for = std::move(lookup);
}

void UiDrawer::set_sprite_art(SpriteArtPainter art) {
  if (painter_) painter_->sprite_art = std::move(art);
}

void UiDrawer::draw(Engine& engine, int width, int height, const ScreenNotice* notice) {
  if (!context_ || width <= 0 || height <= 0) return;
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  const Uint64 now = SDL_GetTicks64();
  io.DeltaTime = std::max(1e-4f, static_cast<float>(now - last_ticks_) / 1000.0f);
  last_ticks_ = now;

  // Texts are drawn from fonts rasterised at the UI's scale, so a bigger window keeps them sharp;
  // while a window is dragged to a new size the fonts follow at most twice a second.
  const float scale = ui_text_scale(engine, {static_cast<float>(width), static_cast<float>(height)});
  if (std::abs(scale / font_scale_ - 1.0f) > kFontScaleSlack && (last_font_build_ == 0 || now - last_font_build_ >= 500))
    rebuild_fonts(scale);

  ImGui::NewFrame();
  const Vec2 display{static_cast<float>(width), static_cast<float>(height)};
  // A full-screen ad hides the game's screens; banners go over them.
  if (!ad_covers_app(engine)) painter_->paint(engine, *ImGui::GetForegroundDrawList(), display, engine.time().unscaled_time());
  paint_ads(engine, *ImGui::GetForegroundDrawList(), painter_->fonts(), display);
  if (notice)
    paint_notice(*ImGui::GetForegroundDrawList(), painter_->fonts(), display, notice->text(),
                 notice->opacity(engine.time().unscaled_time()));
  ImGui::Render();
  renderer_->render(*ImGui::GetDrawData(), width, height);
}

bool UiDrawer::covers_display(const Engine& engine, int width, int height) const {
  return painter_ && (ad_covers_app(engine) ||
                      painter_->covers_display(engine, {static_cast<float>(width), static_cast<float>(height)}));
}

void UiDrawer::rebuild_fonts(float scale) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  std::string error;
  atlas.Clear();
  UiFonts fonts = add_ui_fonts(atlas, font_path_, bold_font_beside(font_path_), &error, scale);
  if (fonts.regular.empty()) {
    // The file went away since start: ImGui's own small font keeps the screens readable.
    log::warning("UI drawer: {}; texts fall back to a built-in font", error);
    atlas.Clear();
    fonts.regular = {atlas.AddFontDefault()};
    fonts.bold.clear();
  }
  if (!renderer_->upload_fonts(atlas, &error)) log::error("UI drawer: {}", error);
  painter_->set_fonts(std::move(fonts));
  font_scale_ = scale;
  last_font_build_ = SDL_GetTicks64();
}

void UiDrawer::shutdown() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  renderer_.reset();
  ImGui::DestroyContext(context_);
  context_ = nullptr;
  painter_.reset();
}

}  // namespace platform::desktop
