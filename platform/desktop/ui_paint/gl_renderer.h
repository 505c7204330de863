#pragma once
// Puts ImGui's draw lists on screen with one small shader. The font atlas goes to the GPU as a
// one-channel texture read as white with alpha (a quarter of the usual RGBA atlas), and the CPU
// copies of its pixels and of the font files are freed once it is there.
#include "platform/desktop/window/gl_window.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

struct ImDrawData;
struct ImFontAtlas;

namespace platform::desktop {

class UiGlRenderer {
 public:
  UiGlRenderer() = default;
  ~UiGlRenderer();
  UiGlRenderer(const UiGlRenderer&) = delete;
  UiGlRenderer& operator=(const UiGlRenderer&) = delete;

  // The context must be current. False with the reason in *error.
  bool init(GlApi api, std::string* error);
  // Builds the atlas if needed, uploads it and sets its texture id; the atlas keeps its glyphs
  // but no longer its pixels or input fonts, so nothing may be added to it afterwards.
  bool upload_fonts(ImFontAtlas& atlas, std::string* error);
  // Draws over what is in the framebuffer (blended, scissored, no depth); width and height are
  // the drawable's pixels.
  void render(const ImDrawData& data, int width, int height);
  void shutdown();
  bool ready() const { return program_ != 0; }

  GLuint font_texture() const { return font_texture_; }
  int font_texture_width() const { return font_width_; }
  int font_texture_height() const { return font_height_; }

 private:
  GLuint program_ = 0;
  GLint projection_ = -1, texture_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizeiptr vbo_capacity_ = 0, ibo_capacity_ = 0;
  std::vector<GLuint> indices_;  // the frame's, counted from the first list's first vertex
  GLuint font_texture_ = 0;
  int font_width_ = 0, font_height_ = 0;
};

}  // namespace platform::desktop
