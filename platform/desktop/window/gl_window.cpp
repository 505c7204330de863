#include "platform/desktop/window/gl_window.h"

#include "platform/device/log.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstdlib>

namespace platform::desktop {

std::optional<std::pair<int, int>> parse_window_size(std::string_view text) {
  const auto side = [](std::string_view digits) -> std::optional<int> {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int v = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    if (v < kMinWindowSide || v > kMaxWindowSide) return std::nullopt;
    return v;
  };
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = side(text.substr(0, x)), h = side(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// SDL's video is started once and left up for the life of the process: quitting it unloads the GL
// driver, whose remaining allocations then show as leaks from an unknown module.
bool start_video(std::string* error) {
  static bool started = false;
  if (started) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(error, fmt::format("SDL video: {}", SDL_GetError()));
  started = true;
  return true;
}

}  // namespace

std::optional<std::string> display_missing() {
  if (env_set("DISPLAY") || env_set("WAYLAND_DISPLAY")) return std::nullopt;
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

GlWindow::~GlWindow() { close(); }

bool GlWindow::open(const WindowOptions& options, std::string* error) {
  close();
  failure_ = OpenFailure::video;
  // A click that focuses the window is also a tap in the game.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!start_video(error)) return false;
  api_ = options.api;

  SDL_GL_ResetAttributes();
  if (api_ == GlApi::core33) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // Full screen starts at the desktop's size: without a window manager to enlarge it (a bare X
  // server) the window would keep the windowed size while SDL reports the desktop's.
  int width = options.width, height = options.height;
  SDL_DisplayMode desktop{};
  if (options.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    width = desktop.w;
    height = desktop.h;
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  failure_ = OpenFailure::window;
  if (!window_) {
    const std::string why = fmt::format("cannot open a window: {}", SDL_GetError());
    close();
    return fail(error, why);
  }
  failure_ = OpenFailure::context;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string why = fmt::format("cannot make an OpenGL {} context: {}",
                                        api_ == GlApi::core33 ? "3.3 core" : "ES 3.0", SDL_GetError());
    close();
    return fail(error, why);
  }
  SDL_GL_MakeCurrent(window_, context_);
  failure_ = OpenFailure::none;
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) log::info("desktop: the driver does not wait for the display on swap ({}); frames are paced by sleeping",
                         SDL_GetError());
  const auto text = [](GLenum what) {
    const auto* s = reinterpret_cast<const char*>(glGetString(what));
    return std::string(s ? s : "unknown");
  };
  gl_version_ = text(GL_VERSION);
  gl_renderer_ = text(GL_RENDERER);
  log::info("desktop: OpenGL {} on {}", gl_version_, gl_renderer_);
  return true;
}

void GlWindow::close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void GlWindow::drawable_size(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

int GlWindow::refresh_rate() const {
  if (!window_) return 60;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
  return mode.refresh_rate;
}

void GlWindow::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace platform::desktop
