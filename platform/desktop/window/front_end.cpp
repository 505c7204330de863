#include "platform/desktop/window/front_end.h"

#include "platform/audio/audio_system.h"
#include "platform/desktop/audio/mixer_audio.h"
#include "platform/desktop/window/screenshot.h"
#include "platform/desktop/window/sdl_input.h"
#include "platform/desktop/ui_paint/drawer.h"
#include "platform/device/log.h"
#include "platform/engine/outside_events.h"
#include "platform/render/screen.h"
#include "platform/services/ad_screen.h"
#include "platform/store/store.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <thread>

namespace platform::desktop {

// Draws at the frame's render moment (after late_update and the camera brain), only in the frames
// the front end shows: a script's unseen frames cost nothing.
class FrontEnd::RenderPass : public System {
 public:
  explicit RenderPass(FrontEnd* owner) : owner_(owner) {}
  void render() override {
    if (owner_ && owner_->armed_) owner_->draw_now();
  }
  FrontEnd* owner_;
};

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Frames whose swap intervals tell whether the driver really waits for the display.
constexpr std::size_t kVsyncProbeFrames = 30;

}  // namespace

FrontEnd::FrontEnd(Engine& engine) : engine_(engine) {}

FrontEnd::~FrontEnd() { close(); }

bool FrontEnd::open(const FrontEndOptions& options, std::string* error) {
  close();
  options_ = options;
  close_requested_ = false;
  quality_setting_ = -1000;
  // Big blocks (music chunks, the driver's images and shader scratch) straight from the system and
  // back to it when freed: glibc would otherwise raise its threshold after the first such free and
  // keep every later one in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
  if (!window_.open(options.window, error)) return false;
  if (!renderer_.init(error)) {
    window_.close();
    return false;
  }
  if (options.surface_grains) renderer_.set_surface_grains(options.surface_grains());
  ui_ = std::make_unique<UiDrawer>();
  ui_ready_ = ui_->init(window_.window(), window_.context(), options.font.string(), window_.api());
  if (!ui_ready_) log::error("desktop: the UI drawer did not start; the game's screens will not show");
  else {
    ui_->set_texture_lookup([this](const RenderTexture& t) {
      return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(renderer_.texture_of(t)));
    });
    ui_->set_sprite_art(options.sprite_art);
  }
  if (options.audio) {
    // Opening the device can take longer than drawing the first frame: the mixer's worker does it.
    audio_ = std::make_unique<MixerAudio>();
    audio_->open_in_background(engine_);
    audio_attached_ = true;
  }
  // A player closes full-screen ads with their close control; a scripted run has nobody to press
  // it, so its ads close themselves once watched, as headless ones do.
  AdScreen& ads = AdScreen::of(engine_);
  if (!ads_auto_close_) ads_auto_close_ = ads.auto_close;
  ads.auto_close = !options.player_input || !options.ads_wait_for_close;
  install_render(engine_);
  if (!pass_) pass_ = &engine_.add_system<RenderPass>(this);
  pass_->owner_ = this;
  sleep_pacing_ = options.paced && !window_.vsync_requested();
  follow_drawable_size();
  return true;
}

void FrontEnd::close() {
  if (pass_) pass_->owner_ = nullptr;
  // The engine outlives us: its audio must stop talking to a mixer that is about to close.
  if (audio_attached_)
    if (auto* audio = engine_.system<AudioSystem>()) audio->set_backend(nullptr);
  if (audio_) audio_->close();
  audio_.reset();
  audio_attached_ = false;
  if (ads_auto_close_) {
    AdScreen::of(engine_).auto_close = *ads_auto_close_;
    ads_auto_close_.reset();
  }
  if (ui_ && ui_ready_) ui_->shutdown();
  ui_.reset();
  ui_ready_ = false;
  if (renderer_.ready()) renderer_.shutdown();
  window_.close();
}

bool FrontEnd::audio_open() const { return audio_ && audio_->is_open(); }

void FrontEnd::follow_drawable_size() {
  int w = 0, h = 0;
  window_.drawable_size(w, h);
  if (w <= 0 || h <= 0) return;  // minimised: keep the last size
  width_ = w;
  height_ = h;
  if (auto* screen = engine_.system<Screen>(); screen && (screen->width() != w || screen->height() != h)) {
    note_outside(engine_, {platform::OutsideKind::screen, {static_cast<double>(w), static_cast<double>(h)}});
    screen->set_size(w, h);
  }
}

void FrontEnd::follow_quality() {
  const Store* store = engine_.system<Store>();
  const int setting = store ? store->get_int("Quality", 1) : 1;
  if (setting == quality_setting_) return;
  quality_setting_ = setting;
  const Quality q = quality_from_setting(setting);
  if (static_cast<int>(q) != setting) log::warning("desktop: no quality {} (0 low, 1 medium, 2 high); medium it is", setting);
  renderer_.set_quality(q);
}

void FrontEnd::draw_now() {
  follow_quality();
  // Under an opaque full-screen panel only the render textures the UI may show are drawn.
  const bool covered = ui_ready_ && ui_->covers_display(engine_, width_, height_);
  renderer_.draw(engine_, width_, height_, !covered);
  if (ui_ready_) ui_->draw(engine_, width_, height_, &notice_);
}

void FrontEnd::show_notice(std::string text, double seconds) {
  log::info("desktop: notice \"{}\"", text);
  notice_.show(std::move(text), engine_.time().unscaled_time(), seconds);
}

bool FrontEnd::pump_events() {
  SDL_Event ev;
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(window_.window(), &window_w, &window_h);
  const Uint32 ours = SDL_GetWindowID(window_.window());
  while (SDL_PollEvent(&ev)) {
    // A window closed earlier may leave its last events (hidden, focus lost) in the queue.
    if (ev.type == SDL_WINDOWEVENT && ev.window.windowID != ours) continue;
    if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closed_by_player_ = true;
      continue;
    }
    if (!options_.player_input) continue;
    follow_app_state(engine_, ev);
    feed_event(engine_, ev, window_h, window_w, width_, height_);
  }
  if (options_.player_input) release_pointer_under_ad(engine_);
  return !closed_by_player_;
}

std::size_t FrontEnd::run(FrameDriver& driver) {
  if (!window_.is_open()) return 0;
  const double period = 1.0 / std::max(1, window_.refresh_rate());
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
  std::vector<double> swap_gaps;  // probe of the driver's vsync
  Clock::time_point last_start = Clock::now() - step, last_shown = Clock::now(), last_swap = last_shown;
  Clock::time_point deadline = Clock::now() + step;
  std::size_t shown = 0;
  for (;;) {
    const Clock::time_point start = Clock::now();
    if (close_requested_ || !pump_events() || !driver.before_frame()) break;
    follow_drawable_size();
    armed_ = true;
    driver.frame(seconds(start - last_start));
    armed_ = false;
    last_start = start;
    const bool go_on = driver.after_frame(*this);
    window_.swap();
    const Clock::time_point swapped = Clock::now();

    if (options_.paced && !sleep_pacing_ && swap_gaps.size() < kVsyncProbeFrames) {
      swap_gaps.push_back(seconds(swapped - last_swap));
      if (swap_gaps.size() == kVsyncProbeFrames && percentile(swap_gaps, 0.5) < period * 0.6) {
        sleep_pacing_ = true;
        deadline = swapped + step;
        log::info("desktop: swaps do not wait for the display; frames are paced by sleeping");
      }
    }
    last_swap = swapped;
    if (sleep_pacing_) {
      const Clock::time_point now = Clock::now();
      if (deadline > now) std::this_thread::sleep_until(deadline);
      // Behind by more than a frame: start the rhythm again instead of rushing to catch up.
      deadline = std::max(deadline + step, Clock::now());
    }
    const Clock::time_point presented = Clock::now();
    stats_.add(seconds(presented - last_shown), seconds(swapped - start));
    last_shown = presented;
    if (++shown == 1) stats_.first_frame_presented();
    if (!go_on || close_requested_) break;
  }
  return shown;
}

bool FrontEnd::show_frame(FrameDriver& driver, double real_dt) {
  if (!window_.is_open()) return false;
  const Clock::time_point start = Clock::now();
  if (close_requested_ || !pump_events() || !driver.before_frame()) return false;
  follow_drawable_size();
  armed_ = true;
  driver.frame(real_dt);
  armed_ = false;
  const bool go_on = driver.after_frame(*this);
  window_.swap();
  stats_.add(real_dt, seconds(Clock::now() - start));
  if (++hosted_frames_ == 1) stats_.first_frame_presented();
  return go_on && !close_requested_;
}

bool FrontEnd::save_screenshot(const std::filesystem::path& file, std::string* error) {
  return write_png(file, width_, height_, read_pixels(width_, height_), error);
}

}  // namespace platform::desktop
