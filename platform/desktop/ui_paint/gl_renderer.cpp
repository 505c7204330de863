#include "platform/desktop/ui_paint/gl_renderer.h"

#include "platform/desktop/window/gl_program.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::desktop {

namespace {

constexpr const char* kVertex = R"(
uniform mat4 uProjection;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

GLuint texture_of(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id)); }

}  // namespace

UiGlRenderer::~UiGlRenderer() { shutdown(); }

bool UiGlRenderer::init(GlApi api, std::string* error) {
  shutdown();
  program_ = build_program("ui", kVertex, kFragment, api, error);
  if (!program_) return false;
  projection_ = glGetUniformLocation(program_, "uProjection");
  texture_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  return true;
}

bool UiGlRenderer::upload_fonts(ImFontAtlas& atlas, std::string* error) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  if (!pixels || width <= 0 || height <= 0) {
    if (error) *error = "the font atlas could not be built";
    return false;
  }
  if (font_texture_) glDeleteTextures(1, &font_texture_);
  glGenTextures(1, &font_texture_);
  glBindTexture(GL_TEXTURE_2D, font_texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#ifdef __EMSCRIPTEN__
  // WebGL 2 has no texture swizzle: the atlas goes up as white RGBA with the coverage as alpha.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
  for (std::size_t i = 0, n = rgba.size() / 4; i < n; ++i) rgba[i * 4 + 3] = pixels[i];
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
  // Coverage in red, read as white with that alpha, so one shader serves glyphs and RGBA images.
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
#endif
  glBindTexture(GL_TEXTURE_2D, 0);
  font_width_ = width;
  font_height_ = height;
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_texture_)));
  atlas.ClearTexData();
  atlas.ClearInputData();
  return true;
}

void UiGlRenderer::render(const ImDrawData& data, int width, int height) {
  if (!program_ || width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);

  // ImGui's pixels (y down, from DisplayPos) to clip space.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  const float ortho[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUseProgram(program_);
  glUniformMatrix4fv(projection_, 1, GL_FALSE, ortho);
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);

  // The frame's lists in one vertex and one index buffer, kept from frame to frame and grown when
  // needed: one upload of each a frame instead of two new buffers for every list.
  const auto vtx_bytes = static_cast<GLsizeiptr>(data.TotalVtxCount) * static_cast<GLsizeiptr>(sizeof(ImDrawVert));
  const auto idx_bytes = static_cast<GLsizeiptr>(data.TotalIdxCount) * static_cast<GLsizeiptr>(sizeof(GLuint));
  const auto reserve = [](GLenum target, GLsizeiptr bytes, GLsizeiptr& capacity) {
    if (bytes <= capacity) return;
    capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
  };
  reserve(GL_ARRAY_BUFFER, vtx_bytes, vbo_capacity_);
  reserve(GL_ELEMENT_ARRAY_BUFFER, idx_bytes, ibo_capacity_);
  indices_.clear();
  indices_.reserve(static_cast<std::size_t>(data.TotalIdxCount));
  GLintptr vtx_at = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const auto bytes = static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert));
    glBufferSubData(GL_ARRAY_BUFFER, vtx_at, bytes, list.VtxBuffer.Data);
    // Without a vertex offset flag each list's indices count from its own first vertex.
    const auto base = static_cast<GLuint>(vtx_at / static_cast<GLintptr>(sizeof(ImDrawVert)));
    for (const ImDrawIdx i : list.IdxBuffer) indices_.push_back(base + i);
    vtx_at += bytes;
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, idx_bytes, indices_.data());

  const float sx = data.DisplaySize.x > 0 ? static_cast<float>(width) / data.DisplaySize.x : 1;
  const float sy = data.DisplaySize.y > 0 ? static_cast<float>(height) / data.DisplaySize.y : 1;
  std::size_t idx_at = 0;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      const float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
      const float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, texture_of(cmd.GetTexID()));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>((idx_at + cmd.IdxOffset) * sizeof(GLuint)));
    }
    idx_at += static_cast<std::size_t>(list.IdxBuffer.Size);
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

void UiGlRenderer::shutdown() {
  if (font_texture_) glDeleteTextures(1, &font_texture_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  font_texture_ = vao_ = vbo_ = ibo_ = program_ = 0;
  vbo_capacity_ = ibo_capacity_ = 0;
  indices_ = {};
  font_width_ = font_height_ = 0;
}

}  // namespace platform::desktop
