// `minigolf play`: the game in a window, with the mouse as the finger. It starts as the phone does,
// on the first scene, and walks the start-up road to the main menu; --offline starts it without a
// network connection.
//
// With --screenshot it is a scripted, repeatable run instead: fixed 1/60 s frames as fast as they
// draw, no player input, the optional scenario moved on between frames, and the frame at SECONDS
// of game time saved as a PNG.
//
// Exit codes: 0 fine, 1 a scenario expectation or command failed (or the image could not be
// written), 2 the game could not start, 3 no display to open a window on.
#include "app/arguments.h"
#include "app/commands.h"
#include "content/look.h"
#include "platform/desktop/window/bare_window.h"
#include "platform/desktop/window/desktop_device_actions.h"
#include "platform/desktop/window/front_end.h"
#include "platform/device/clock.h"
#include "platform/device/log.h"
#include "platform/store/store.h"
#include "app/play_harness.h"
#include "scenes/boot.h"
#include "scripts/play/BallControl.h"
#include "scripts/play/GameManager.h"
#include "scripts/play/GameStatus.h"
#include "scripts/play/ball_rest.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <optional>

namespace app {

namespace {

namespace desk = platform::desktop;

constexpr int kNoDisplay = 3;

struct PlayArgs {
  bool fresh = false;
  bool fullscreen = false;
  std::string size;  // WIDTHxHEIGHT; empty: the window's default
  bool bare = false;
  bool offline = false;
  std::string screenshot;
  std::optional<double> after;
  std::string scenario;
  std::string stats;
  std::string record;
  bool verbose = false;
};

void print_no_display(const std::string& why) {
  fmt::print("minigolf play: no display to open a window on ({}); the game runs headless with `minigolf demo`\n", why);
}

// The game's device actions go to the desktop while the window is open, and back to the boot's
// recording ones before the game ends.
class InstalledDeviceActions {
 public:
  explicit InstalledDeviceActions(platform::DeviceActions& actions)
      : previous_(platform::install_device_actions(&actions)) {}
  ~InstalledDeviceActions() { platform::install_device_actions(previous_); }
  InstalledDeviceActions(const InstalledDeviceActions&) = delete;
  InstalledDeviceActions& operator=(const InstalledDeviceActions&) = delete;

 private:
  platform::DeviceActions* previous_;
};

class PlayDriver : public desk::FrameDriver {
 public:
  PlayDriver(scenes::Boot& game, const PlayArgs& args, PlayHarness* harness, desk::DesktopDeviceActions& device)
      : game_(game), args_(args), harness_(harness), device_(device), scripted_(!args.screenshot.empty()) {}

  bool before_frame() override { return !harness_ || harness_->before_frame(scripted_); }

  void frame(double real_dt) override {
    if (scripted_) game_.runtime().step();
    else game_.runtime().advance(real_dt);
  }

  bool after_frame(desk::FrontEnd& front_end) override {
    device_.reap();
    front_end.stats().set_marked(ball_rolling());
    if (harness_ && !harness_->finished()) return true;
    if (!args_.after || game_.runtime().now() < *args_.after - 1e-9) return true;
    if (!args_.screenshot.empty()) {
      std::string why;
      screenshot_ok_ = front_end.save_screenshot(args_.screenshot, &why);
      if (screenshot_ok_)
        fmt::print("minigolf play: {} ({}x{}, {:.2f} s of game time)\n", args_.screenshot, front_end.width(),
                   front_end.height(), game_.runtime().now());
      else
        fmt::print("minigolf play: {}\n", why);
    }
    return false;
  }

  bool screenshot_ok() const { return screenshot_ok_; }

 private:
  static bool ball_rolling() {
    const game::BallControl* ball = game::BallControl::instance.get();
    const game::GameManager* gm = game::GameManager::singleton.get();
    return ball && gm && gm->gameStatus == game::GameStatus::Playing && !game::is_at_rest(*ball);
  }

  scenes::Boot& game_;
  const PlayArgs& args_;
  PlayHarness* harness_;
  desk::DesktopDeviceActions& device_;
  bool scripted_;
  bool screenshot_ok_ = false;
};

nlohmann::json figures_json(const desk::FrameFigures& f) {
  return {{"frames", f.frames},
          {"frame_ms", {{"median", f.interval_median_ms}, {"p95", f.interval_p95_ms}}},
          {"work_ms", {{"median", f.work_median_ms}, {"p95", f.work_p95_ms}}},
          {"fps", f.fps}};
}

bool write_json(const std::string& file, const nlohmann::json& j) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << j.dump(2) << '\n';
  out.close();
  if (out) return true;
  fmt::print("minigolf play: cannot write the figures to {}\n", file);
  return false;
}

nlohmann::json run_json(const desk::FrameFigures& all, const std::string& renderer) {
  nlohmann::json j = figures_json(all);
  j["first_frame_ms"] = all.first_frame_ms ? nlohmann::json(*all.first_frame_ms) : nlohmann::json();
  j["vmrss_mib"] = all.resident_mib ? nlohmann::json(*all.resident_mib) : nlohmann::json();
  j["vmhwm_mib"] = all.peak_resident_mib ? nlohmann::json(*all.peak_resident_mib) : nlohmann::json();
  j["renderer"] = renderer;
  return j;
}

bool write_stats(const std::string& file, const desk::FrontEnd& front_end) {
  nlohmann::json j = run_json(front_end.stats().figures(), front_end.window().gl_renderer());
  const desk::FrameFigures rolling = front_end.stats().figures(true);
  j["while_ball_rolls"] = figures_json(rolling);
  j["while_ball_rolls"]["vmrss_mib"] = rolling.resident_mib ? nlohmann::json(*rolling.resident_mib) : nlohmann::json();
  j["size"] = {front_end.width(), front_end.height()};
  j["paced_by"] = front_end.sleep_paced() ? "sleep" : "vsync";
  return write_json(file, j);
}

// The window alone, without the game: the floor the game's figures stand on.
void apply_size(const PlayArgs& args, desk::WindowOptions& window) {
  if (args.size.empty()) return;
  const auto size = desk::parse_window_size(args.size);  // the option's check let only good ones through
  window.width = size->first;
  window.height = size->second;
}

int run_bare(const PlayArgs& args) {
  desk::WindowOptions window;
  window.fullscreen = args.fullscreen;
  apply_size(args, window);
  desk::BareWindowRun run;
  std::string why;
  if (!desk::run_bare_window(window, args.after.value_or(10.0), run, &why)) {
    fmt::print("minigolf play: {}\n", why);
    return 2;
  }
  fmt::print("minigolf play: bare window, {} frames, {:.1f} MiB resident\n", run.figures.frames,
             run.figures.resident_mib.value_or(0));
  if (!args.stats.empty() && !write_json(args.stats, run_json(run.figures, run.renderer))) return 1;
  return 0;
}

int run_play(const Options& options, const PlayArgs& args) {
  platform::log::set_console_enabled(args.verbose);
  if (const auto why = desk::display_missing()) {
    print_no_display(*why);
    return kNoDisplay;
  }
  if (args.bare) return run_bare(args);
  const bool scripted = !args.screenshot.empty();

  scenes::BootOptions boot_options;
  if (!args.fresh) boot_options.data_dir = options.resolved_data_dir();
  boot_options.services_file = options.services_file;
  // A player's launch draws its seed (else every launch spins the same first slice); a scripted
  // or scenario run keeps the boot's fixed one. --record notes the seed either way.
  if (!scripted && args.scenario.empty()) boot_options.random_seed = scenes::system_seed();
  std::unique_ptr<PlayHarness> harness;
  std::unique_ptr<scenes::Boot> booted;
  try {
    if (!args.scenario.empty() || !args.record.empty()) {
      harness = PlayHarness::open({args.scenario, args.record}, boot_options);
      if (!harness) return 2;
    } else {
      booted = std::make_unique<scenes::Boot>(boot_options);
    }
  } catch (const std::exception& e) {
    fmt::print("minigolf play: cannot start the game: {}\n", e.what());
    return 2;
  }
  scenes::Boot& game = harness ? harness->boot() : *booted;
  // A player's day is the machine's; a scripted run keeps the boot's fixed start for repeatable images.
  if (!scripted) game.clock().set(platform::SystemClock().now());

  desk::FrontEndOptions fe_options;
  fe_options.window.fullscreen = args.fullscreen;
  apply_size(args, fe_options.window);
  fe_options.player_input = !scripted;
  // A scenario's walk through the menus would wait for ever behind an ad nobody closes.
  fe_options.ads_wait_for_close = args.scenario.empty();
  fe_options.paced = !scripted;
  content::apply_look(fe_options);
  desk::FrontEnd front_end(game.engine());
  std::string why;
  if (!front_end.open(fe_options, &why)) {
    if (front_end.window().last_failure() == desk::OpenFailure::video) {
      print_no_display(why);
      return kNoDisplay;
    }
    fmt::print("minigolf play: {}\n", why);
    return 2;
  }
  if (args.offline) game.network().set_reachable(false);
  const std::optional<std::string> not_launched = harness ? harness->launch() : game.launch();
  if (not_launched) {
    fmt::print("minigolf play: cannot open the first scene: {}\n", *not_launched);
    return 2;
  }

  desk::DesktopDeviceActions device(front_end);
  const InstalledDeviceActions installed(device);
  // The store's start-up notice went out in the launch frame, before the window could show it.
  if (const auto& notice = game.store().startup_notice(); !notice.empty()) device.tell_player(notice);

  PlayDriver driver(game, args, harness.get(), device);
  front_end.run(driver);
  if (front_end.close_requested()) fmt::print("minigolf play: the game quit\n");

  int code = harness ? harness->finish() : 0;
  if (scripted && code == 0 && !driver.screenshot_ok()) code = 1;
  if (!args.stats.empty() && !write_stats(args.stats, front_end)) code = 1;
  front_end.close();
  return code;
}

}  // namespace

void add_play_command(CLI::App& app, Options& options) {
  auto* cmd = app.add_subcommand("play", "Play the game in a window (mouse as the finger)");
  auto args = std::make_shared<PlayArgs>();
  cmd->add_flag("--fresh", args->fresh, "Start from a fresh temporary saved state, removed at the end");
  cmd->add_flag("--fullscreen", args->fullscreen, "Fill the screen");
  cmd->add_flag("--offline", args->offline, "Start with the device's network unreachable");
  cmd->add_option("--size", args->size,
                  fmt::format("Window size WIDTHxHEIGHT in pixels, e.g. 1080x2340 for a phone held upright "
                              "(default 1280x720; each side {} to {})",
                              desk::kMinWindowSide, desk::kMaxWindowSide))
      ->check([](const std::string& text) {
        return desk::parse_window_size(text) ? std::string()
                                             : fmt::format("window size \"{}\" is not WIDTHxHEIGHT with each side "
                                                           "{} to {}", text, desk::kMinWindowSide, desk::kMaxWindowSide);
      });
  auto* shot = cmd->add_option("--screenshot", args->screenshot,
                               "Scripted run: save the frame at --after SECONDS of game time as this PNG, then exit");
  auto* after = cmd->add_option("--after", args->after,
                                "Seconds of game time from the start until the screenshot (alone: until the "
                                "game quits); a scenario is always finished first")
                    ->check(number_from(0, 3600));
  shot->needs(after);
  cmd->add_option("--scenario", args->scenario, "A scenario script to play (.scn), moved on between frames")
      ->check(CLI::ExistingFile);
  cmd->add_option("--stats", args->stats,
                  "At the end write frame times, memory and the time to the first frame as JSON to this file");
  cmd->add_flag("--bare", args->bare,
                "Measure the window alone: one shaded triangle a frame for --after seconds (default 10), no "
                "game; --stats takes its figures")
      ->excludes(shot)
      ->excludes("--scenario");
  cmd->add_option("--record", args->record,
                  "Record the play in this file (its real frame steps too), for `minigolf replay` headless")
      ->excludes("--bare");
  cmd->add_flag("--verbose", args->verbose, "Print the game's log while it runs");
  cmd->callback([&options, args] { options.exit_code = run_play(options, *args); });
}

}  // namespace app
