#pragma once
// The game's window and its OpenGL context: OpenGL 3.3 core (forward compatible) on the desktop,
// or OpenGL ES 3.0 where the same renderer serves a phone. Resizable; the drawable size is what
// the game's Screen follows.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::desktop {

enum class GlApi { core33, es30 };

struct WindowOptions {
  std::string title = "minigolf";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  // for tests that only need a context
  GlApi api = GlApi::core33;
};

// A window size written WIDTHxHEIGHT in pixels ("1080x2340" for a phone held upright), each side
// within kMinWindowSide..kMaxWindowSide; nothing when the text is not one.
inline constexpr int kMinWindowSide = 120;
inline constexpr int kMaxWindowSide = 8192;
std::optional<std::pair<int, int>> parse_window_size(std::string_view text);

// Why no window can open here (no X11 or Wayland display named in the environment), or nothing.
std::optional<std::string> display_missing();

// What stopped open(): no video at all (no display to talk to), or the window or context.
enum class OpenFailure { none, video, window, context };

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Starts SDL's video (once a process), makes the window and the context and makes it current.
  // False with the reason in *error when any of it fails (window and context made so far are undone).
  bool open(const WindowOptions& options, std::string* error);
  void close();
  bool is_open() const { return window_ != nullptr; }
  OpenFailure last_failure() const { return failure_; }

  SDL_Window* window() const { return window_; }
  SDL_GLContext context() const { return context_; }
  GlApi api() const { return api_; }
  // In pixels, which may differ from the window's size on a high-density screen.
  void drawable_size(int& width, int& height) const;
  // The display's refresh rate in Hz (60 when the display does not say).
  int refresh_rate() const;
  // Whether the driver accepted waiting for the display on swap; it may still not wait (Xvfb).
  bool vsync_requested() const { return vsync_; }
  void swap();
  // The driver's version and renderer strings, e.g. "4.5 (Core Profile) Mesa 22.3.6" on "llvmpipe".
  const std::string& gl_version() const { return gl_version_; }
  const std::string& gl_renderer() const { return gl_renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlApi api_ = GlApi::core33;
  bool vsync_ = false;
  OpenFailure failure_ = OpenFailure::none;
  std::string gl_version_, gl_renderer_;
};

}  // namespace platform::desktop
