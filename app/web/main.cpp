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
#include "harness/recorder.h"
#include "harness/recording.h"
#include "harness/session.h"
#include "scenes/boot.h"
#include "scripts/play/GameStatus.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>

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

struct Game;
Game* running = nullptr;  // the page's game, for the page's own calls (minigolf_take_recording)

// Everything the frame loop needs, kept on the heap for the life of the page.
struct Game {
  std::unique_ptr<scenes::Boot> boot;
  // The launch and the way back to the menu go through it, so a recording sees them; the
  // browser test's probe looks through it too.
  std::unique_ptr<sc::Session> probe;
  // The play written down from the launch, when the page's address asks for it (`?record`).
  std::optional<sc::Recorder> recorder;
  std::unique_ptr<desk::FrontEnd> front_end;
  std::unique_ptr<web::WebDeviceActions> device;
  std::unique_ptr<Driver> driver;
  std::uint64_t commits_synced = 0;
  bool drawn = false;
  bool menu_asked = false;

  bool frame(double real_dt) {
    follow_page_size();
    const bool go_on = front_end->show_frame(*driver, real_dt);
    sc::Session& s = *probe;
    // Between frames and through the session, so a recording notes the load and its replay
    // makes it too.
    if (menu_asked) {
      menu_asked = false;
      if (const sc::Step st = s.load_scene(kMainMenu); !st)
        platform::log::error("page: cannot go back to the main menu: {}", st.error);
    }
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
    running = nullptr;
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
  // Each launch its own random run, as on the phone; a recording notes the seed.
  options.random_seed = scenes::system_seed();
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
  // The launch goes through the session, as a recorded desktop play's does, so the recording
  // starts with it.
  game->probe = std::make_unique<sc::Session>(*game->boot, false);
  if (web::recording_asked()) {
    try {
      game->recorder.emplace(*game->probe);
    } catch (const std::logic_error& e) {
      fmt::print("minigolf: cannot record the play: {}\n", e.what());
      return 2;
    }
    platform::log::info("page: recording the play; Module.minigolfSaveRecording() saves it");
  }
  if (const sc::Step launched = game->probe->launch(); !launched) {
    fmt::print("minigolf: cannot open the first scene: {}\n", launched.error);
    return 2;
  }
  Game* g = game.get();
  game->device = std::make_unique<web::WebDeviceActions>(*game->front_end, [g] { g->menu_asked = true; });
  platform::install_device_actions(game->device.get());
  // The store's start-up notice went out in the launch frame, to the boot's own device actions.
  if (const auto& notice = game->boot->store().startup_notice(); !notice.empty()) game->device->tell_player(notice);
  game->driver = std::make_unique<Driver>(*game->boot);

  app::web::set_probed(game->probe.get(), game->front_end.get());
  running = game.release();
  web::start_frame_loop([g](double dt) { return g->frame(dt); }, [g] { delete g; });
  return 0;
}

std::string taken;  // the last recording handed to the page, kept until the next call

}  // namespace

// The page takes the play recorded so far (JSON lines, as `minigolf play --record` writes them),
// which ends the recording; an empty text when nothing is being recorded. The page calls it
// between frames, so the last frame is whole.
extern "C" EMSCRIPTEN_KEEPALIVE const char* minigolf_take_recording() {
  taken.clear();
  if (running && running->recorder) {
    std::ostringstream out;
    sc::write_recording(out, running->recorder->finish());
    running->recorder.reset();
    taken = std::move(out).str();
  }
  return taken.c_str();
}

int main() { return start(); }
