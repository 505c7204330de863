#pragma once
// The desktop front end: a window with its GL context, the 3D renderer, the UI drawer, audio and
// the mouse and keyboard, wrapped round an engine, and the loop that shows its frames.
//
// The ad services' banners and full-screen ads are drawn over the game (ad_painter.h); while a
// full-screen ad shows, the player's pointer reaches only its close control, and the window's focus
// is the app's foreground (sdl_input.h).
//
// Each shown frame: window events go to the game's input -> the driver's unseen work (a script's
// instant commands) -> the Screen takes the drawable size -> the driver runs the engine frame that
// is drawn (the 3D pass, then the UI, at the frame's render moment) -> the driver may look at the
// result (screenshots) -> swap -> wait for the next display refresh (vsync, else sleep).
#include "platform/desktop/window/frame_stats.h"
#include "platform/desktop/window/gl_window.h"
#include "platform/desktop/scene3d/scene_renderer.h"
#include "platform/desktop/ui_paint/painter.h"
#include "platform/desktop/ui_paint/screen_notice.h"
#include "platform/engine/engine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::desktop {

class FrontEnd;
class UiDrawer;
class MixerAudio;

struct FrontEndOptions {
  WindowOptions window;
  std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // the UI's
  bool audio = true;
  // Feed the mouse and keyboard to the game; off for scripted runs that must not be disturbed.
  bool player_input = true;
  // Full-screen ads wait for the player's close control; off: they close themselves once watched,
  // as headless ones do (a script in a window has nobody to press it).
  bool ads_wait_for_close = true;
  // Hold to the display's refresh rate; off: as fast as frames can be drawn (scripted runs).
  bool paced = true;
  // The game's pictures drawn in code (content/), and what makes the grain its surfaces are
  // multiplied by (called as the window opens, the images let go once uploaded); without them
  // images are plain and surfaces flat.
  SpriteArtPainter sprite_art;
  std::function<SurfaceGrains()> surface_grains;
};

class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Work before the frame that nobody sees drawn. False ends the loop before this frame.
  virtual bool before_frame() { return true; }
  // Runs the engine frame that is drawn; real_dt is the real time since the last shown frame began.
  virtual void frame(double real_dt) = 0;
  // After the frame was drawn and before it is shown. False ends the loop after this frame.
  virtual bool after_frame(FrontEnd& /*front_end*/) { return true; }
};

class FrontEnd {
 public:
  explicit FrontEnd(Engine& engine);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // The window, the renderer, the UI drawer and (when asked) audio, whose device opens meanwhile.
  // False with the reason in *error when the window or the renderer cannot be made.
  bool open(const FrontEndOptions& options, std::string* error);
  void close();

  // Shows frames until the window is closed or the driver stops; returns how many were shown.
  std::size_t run(FrameDriver& driver);
  // One frame of run() without its pacing, for a host that calls once per display refresh (the
  // browser's frame callback). False when the loop is to end.
  bool show_frame(FrameDriver& driver, double real_dt);
  bool closed_by_player() const { return closed_by_player_; }
  // Ends the loop once the frame under way is shown (the game asked to quit).
  void request_close() { close_requested_ = true; }
  bool close_requested() const { return close_requested_; }

  // A short message over everything for `seconds` of the engine's real time.
  void show_notice(std::string text, double seconds = ScreenNotice::kShownSeconds);
  const ScreenNotice& notice() const { return notice_; }

  // The frame just drawn (call it from after_frame) as a PNG.
  bool save_screenshot(const std::filesystem::path& file, std::string* error);
  // Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }

  const FrameStats& stats() const { return stats_; }
  FrameStats& stats() { return stats_; }
  const SceneRenderer& renderer() const { return renderer_; }
  const GlWindow& window() const { return window_; }
  // Whether the audio device is open yet (the mixer opens it while the first frames show).
  bool audio_open() const;
  // Whether frames wait by sleeping (the driver does not wait for the display on swap).
  bool sleep_paced() const { return sleep_pacing_; }

 private:
  class RenderPass;
  friend class RenderPass;
  void draw_now();
  bool pump_events();
  void follow_drawable_size();
  // The saved "Quality" is read each frame; the renderer is told only when it changed.
  void follow_quality();

  Engine& engine_;
  FrontEndOptions options_;
  GlWindow window_;
  SceneRenderer renderer_;
  std::unique_ptr<UiDrawer> ui_;
  std::unique_ptr<MixerAudio> audio_;
  RenderPass* pass_ = nullptr;  // owned by the engine, which keeps its systems for its whole life
  FrameStats stats_;
  ScreenNotice notice_;
  bool ui_ready_ = false;
  bool audio_attached_ = false;
  bool armed_ = false;
  bool closed_by_player_ = false;
  bool close_requested_ = false;
  bool sleep_pacing_ = false;
  int width_ = 0, height_ = 0;
  std::size_t hosted_frames_ = 0;  // shown by show_frame
  int quality_setting_ = -1000;  // none read yet
  std::optional<bool> ads_auto_close_;  // the AdScreen's own setting while the window has it
};

}  // namespace platform::desktop
