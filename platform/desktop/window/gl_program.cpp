#include "platform/desktop/window/gl_program.h"

#include <fmt/format.h>
#include <malloc.h>

#include <vector>

namespace platform::desktop {

namespace {

std::string info_log(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return "(no message)";
  std::vector<char> text(static_cast<std::size_t>(length));
  if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
  else glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

GLuint compile(GLenum stage, const std::string& source, std::string_view name, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  if (error)
    *error = fmt::format("{} {} shader: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                         info_log(shader, false));
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::string shader_source(std::string_view body, GlApi api) {
  std::string s = api == GlApi::es30 ? "#version 300 es\n" : "#version 330 core\n";
  s += body;
  return s;
}

GlApi current_api() { return epoxy_is_desktop_gl() ? GlApi::core33 : GlApi::es30; }

GLuint build_program(std::string_view name, std::string_view vertex_body, std::string_view fragment_body, GlApi api,
                     std::string* error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, shader_source(vertex_body, api), name, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, shader_source(fragment_body, api), name, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Detached, the stages' compiled code is freed now rather than kept as long as the program.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  // Programs are built a few at a time (at start and when a surface first needs a variant), while
  // the compiler's library of built-in functions would stay for good: several megabytes with a
  // software renderer. The next build brings it back in a millisecond or two.
  glReleaseShaderCompiler();
#ifndef __EMSCRIPTEN__  // a browser's wasm memory never shrinks
  // It lies in the middle of the heap, where the allocator keeps freed pages unless told.
  malloc_trim(0);
#endif
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  if (error) *error = fmt::format("{} program: {}", name, info_log(program, true));
  glDeleteProgram(program);
  return 0;
}

}  // namespace platform::desktop
