#pragma once
// The UI drawing as ImGui draw lists, checked without a display: an ImGui context with the real
// fonts, the engine's UI tree painted into the foreground list, and the triangles read back.
#include "platform/desktop/ui_paint/drawer.h"
#include "platform/desktop/ui_paint/fonts.h"
#include "platform/desktop/ui_paint/painter.h"
#include "platform/ui/image.h"
#include "tests/platform/desktop/ui_paint/ui_fixture_desktop.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

namespace desktop_test {

using namespace platform::desktop;


inline ImU32 u32(const Color& c) {
  auto b = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

inline float cross(const ImVec2& a, const ImVec2& b, const ImVec2& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

struct Painted {
  std::vector<ImDrawVert> vertices;
  struct Triangle {
    ImDrawVert v[3];
  };
  std::vector<Triangle> triangles;
  std::vector<ImTextureID> textures;

  // Inside a triangle all of whose corners have this colour (anti-aliased fringes fade out, so
  // they never count).
  bool covers(float x, float y, ImU32 col) const {
    const ImVec2 p{x, y};
    for (const Triangle& t : triangles) {
      if (t.v[0].col != col || t.v[1].col != col || t.v[2].col != col) continue;
      const float c0 = cross(t.v[0].pos, t.v[1].pos, p);
      const float c1 = cross(t.v[1].pos, t.v[2].pos, p);
      const float c2 = cross(t.v[2].pos, t.v[0].pos, p);
      if ((c0 >= 0 && c1 >= 0 && c2 >= 0) || (c0 <= 0 && c1 <= 0 && c2 <= 0)) return true;
    }
    return false;
  }
  std::size_t count(ImU32 col) const {
    std::size_t n = 0;
    for (const ImDrawVert& v : vertices) n += v.col == col;
    return n;
  }
  // The bounding box of vertices with this colour: min x, min y, max x, max y.
  ImVec4 bounds(ImU32 col) const {
    ImVec4 b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const ImDrawVert& v : vertices)
      if (v.col == col) b = {std::min(b.x, v.pos.x), std::min(b.y, v.pos.y), std::max(b.z, v.pos.x), std::max(b.w, v.pos.y)};
    return b;
  }
  bool any_colour(const std::function<bool(ImU32)>& pred) const {
    for (const ImDrawVert& v : vertices)
      if (pred(v.col)) return true;
    return false;
  }
};

class Painting : public DesktopUiFixture {
 public:
  static void SetUpTestSuite() {
    if (!std::ifstream(kUiFontPath).good()) return;
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    std::string error;
    fonts_ = add_ui_fonts(*io.Fonts, kUiFontPath, bold_font_beside(kUiFontPath), &error);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  static void TearDownTestSuite() {
    if (context_) ImGui::DestroyContext(context_);
    context_ = nullptr;
  }

  void SetUp() override {
    DesktopUiFixture::SetUp();
    if (!context_) GTEST_SKIP() << "the UI font " << kUiFontPath << " is not installed (fonts-dejavu-core)";
    ASSERT_FALSE(fonts_.regular.empty());
    ui = &canvas("Canvas");
  }

  Painted paint(double real_time = 0, Vec2 display = {1280, 720}, const UiPainter* with = nullptr) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {display.x, display.y};
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    UiPainter painter(fonts_);
    painter.sprite_art = sprite_art;
    (with ? *with : painter).paint(e, list, display, real_time);
    Painted out;
    out.vertices.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      out.textures.push_back(cmd.TextureId);
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        Painted::Triangle t;
        for (int k = 0; k < 3; ++k) t.v[k] = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i) + k])];
        out.triangles.push_back(t);
      }
    }
    ImGui::EndFrame();
    return out;
  }

  Image& image(const char* name, Object& parent, Vec2 pos, Vec2 size, Color c, Vec2 anchor = Vec2(0.5f),
               Vec2 pivot = Vec2(0.5f)) {
    auto& img = node(name, parent, pos, size, anchor, pivot).add_component<Image>();
    img.color = c;
    return img;
  }

  static inline ImGuiContext* context_ = nullptr;
  static inline UiFonts fonts_;
  Object* ui = nullptr;
  SpriteArtPainter sprite_art;  // none unless a test brings one
};


}  // namespace desktop_test
