// The game in a phone's browser: the desktop's SDL front end on WebGL 2, driven by the browser's
// frame callback, with the saved state in IndexedDB (platform/web/pre.js mounts it at /data).
//
// No threads: they need a cross-origin isolated page, which a phone reaching the game over the
// local network by plain http never gets (and would then not start at all). The only worker the
// front end has, the mixer's, does its jobs on the main thread here (mixer_audio.cpp).
#include "app/web/probe.h"
#include "content/look.h"
#include "platform/desktop/window/front_end.h"
#include "platform/device/clock.h"
#include "platform/device/log.h"
#include "platform/store/store.h"
#include "platform/web/frame_loop.h"
#include "platform/web/page.h"
#include "platform/web/web_device_actions.h"
#include "harness/session.h"
#include "scenes/boot.h"
#include "scripts/play/GameStatus.h"

#include <SDL.h>
#include <fmt/format.h>

#include <memory>

namespace {

namespace sc = harness;
namespace desk = platform::desktop;
namespace web = platform::web;

constexpr const char* kDataDir = "/data";
constexpr const char* kMainMenu = "main menu";

class Driver : public desk::FrameDriver {
 public:
  explicit Driver(scenes::Boot& game) : game_(game) {}
  void frame(double real_dt) override { game_.runtime().advance(real_dt); }

 private:
  scenes::Boot& game_;
};

// Everything the frame loop needs, kept on the heap for the life of the page.
struct Game {
  std::unique_ptr<scenes::Boot> boot;
  // Only the browser test's probe looks through it; the game itself runs on the boot.
  std::unique_ptr<sc::Session> probe;
  std::unique_ptr<desk::FrontEnd> front_end;
  std::unique_ptr<web::WebDeviceActions> device;
  std::unique_ptr<Driver> driver;
  std::uint64_t commits_synced = 0;
  bool drawn = false;

  bool frame(double real_dt) {
    follow_page_size();
    const bool go_on = front_end->show_frame(*driver, real_dt);
    sc::Session& s = *probe;
    front_end->stats().set_marked(s.ball() && s.status() == game::GameStatus::Playing && !s.ball_at_rest());
    if (!drawn) {
      drawn = true;
      web::first_frame_drawn();
    }
    // Every committed write batch reaches IndexedDB at the end of its frame.
    const std::uint64_t commits = platform::Store::of(boot->engine()).commits();
    if (commits != commits_synced) {
      commits_synced = commits;
      web::sync_saved_state();
    }
    return go_on;
  }

  // The window is the page: turning the phone or resizing the browser resizes it.
  void follow_page_size() {
    int w = 0, h = 0, now_w = 0, now_h = 0;
    web::page_size(w, h);
    SDL_Window* window = front_end->window().window();
    SDL_GetWindowSize(window, &now_w, &now_h);
    if (w != now_w || h != now_h) SDL_SetWindowSize(window, w, h);
  }

  ~Game() {
    app::web::set_probed(nullptr, nullptr);
    platform::install_device_actions(nullptr);
    if (front_end) front_end->close();
  }
};

int start() {
  platform::log::set_console_enabled(true);  // the browser's console shows the game's log
  auto game = std::make_unique<Game>();
  scenes::BootOptions options;
  options.data_dir = kDataDir;
  try {
    game->boot = std::make_unique<scenes::Boot>(options);
  } catch (const std::exception& e) {
    fmt::print("minigolf: cannot start the game: {}\n", e.what());
    return 2;
  }
  game->boot->clock().set(platform::SystemClock().now());

  desk::FrontEndOptions fe;
  fe.window.api = desk::GlApi::es30;
  web::page_size(fe.window.width, fe.window.height);
  fe.paced = false;  // the browser paces the frames
  content::apply_look(fe);
  game->front_end = std::make_unique<desk::FrontEnd>(game->boot->engine());
  std::string why;
  if (!game->front_end->open(fe, &why)) {
    fmt::print("minigolf: {}\n", why);
    return 2;
  }
  if (const auto not_launched = game->boot->launch()) {
    fmt::print("minigolf: cannot open the first scene: {}\n", *not_launched);
    return 2;
  }
  platform::Engine& engine = game->boot->engine();
  game->device = std::make_unique<web::WebDeviceActions>(*game->front_end, [&engine] { engine.load_scene(kMainMenu); });
  platform::install_device_actions(game->device.get());
  game->driver = std::make_unique<Driver>(*game->boot);

  game->probe = std::make_unique<sc::Session>(*game->boot, false);
  app::web::set_probed(game->probe.get(), game->front_end.get());
  Game* g = game.release();
  web::start_frame_loop([g](double dt) { return g->frame(dt); }, [g] { delete g; });
  return 0;
}

}  // namespace

int main() { return start(); }
