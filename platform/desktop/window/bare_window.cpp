#include "platform/desktop/window/bare_window.h"

#include "platform/desktop/window/gl_program.h"

#include <epoxy/gl.h>

#include <chrono>
#include <thread>

namespace platform::desktop {

namespace {

constexpr const char* kVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
precision mediump float;
uniform float uTime;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vUv, 0.5 + 0.5 * sin(uTime), 1.0); }
)";

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

bool run_bare_window(const WindowOptions& options, double seconds, BareWindowRun& out, std::string* error) {
  GlWindow window;
  if (!window.open(options, error)) return false;
  const GLuint program = build_program("bare", kVertex, kFragment, window.api(), error);
  if (!program) return false;
  out.renderer = window.gl_renderer();
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  const GLint time = glGetUniformLocation(program, "uTime");

  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  const Clock::time_point begin = Clock::now();
  Clock::time_point deadline = begin + step, last_shown = begin;
  FrameStats stats;
  for (bool open = true; open && seconds_between(begin, Clock::now()) < seconds;) {
    const Clock::time_point start = Clock::now();
    for (SDL_Event ev; SDL_PollEvent(&ev);)
      if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) open = false;
    int w = 0, h = 0;
    window.drawable_size(w, h);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glUniform1f(time, static_cast<float>(seconds_between(begin, start)));
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    window.swap();
    const Clock::time_point swapped = Clock::now();
    if (deadline > swapped) std::this_thread::sleep_until(deadline);
    deadline = std::max(deadline + step, Clock::now());
    const Clock::time_point shown = Clock::now();
    stats.add(seconds_between(last_shown, shown), seconds_between(start, swapped));
    last_shown = shown;
    if (stats.frames() == 1) stats.first_frame_presented();
  }
  out.figures = stats.figures();
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  window.close();
  return true;
}

}  // namespace platform::desktop
