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
#include "platform/desktop/bare_window.h"
#include "platform/desktop/desktop_device_actions.h"
#include "platform/desktop/front_end.h"
#include "platform/device/clock.h"
#include "platform/device/log.h"
#include "scenes/scenario/recorder.h"
#include "scenes/scenario/runner.h"
#include "scenes/scenario/script.h"
#include "scenes/scenario/session.h"
#include "scripts/play/GameStatus.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <optional>

namespace app {

namespace {

namespace sc = scenes::scenario;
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

// A scenario moved on between shown frames: commands that act at once run before a frame (with
// the few unseen frames their gestures take), waits let shown frames pass until they hold.
class ScriptStepper {
 public:
  ScriptStepper(sc::Session& session, const sc::Script& script, std::string file)
      : session_(session), script_(script), file_(std::move(file)) {}

  // Runs what can run now; true while the script has more to do.
  bool advance() {
    while (!finished()) {
      if (wait_) {
        if (wait_->holds()) {
          // As the runner does: one more frame once a scene is up, so its components have started.
          if (wait_->command->op == sc::Op::wait_until_scene) session_.runtime().step();
          wait_.reset();
          continue;
        }
        if (session_.runtime().now() > wait_->give_up) {
          fail(*wait_->command, wait_->timeout_message(), false);
          return false;
        }
        return true;
      }
      const sc::Command& c = script_.commands[next_++];
      ++result_.commands_run;
      if (start_wait(c)) continue;
      if (sc::is_expectation(c.op)) ++result_.expectations_checked;
      if (auto failure = sc::run_command(session_, c)) {
        result_.failures.push_back(*failure);
        if (!failure->expectation) {
          result_.stopped = true;
          return false;
        }
      }
    }
    return false;
  }

  bool finished() const { return result_.stopped || (!wait_ && next_ >= script_.commands.size()); }
  const sc::RunResult& result() const { return result_; }

  // One line per failure and a summary, as `minigolf run` prints them.
  void print() const {
    for (const auto& f : result_.failures) fmt::print("{}\n", sc::failure_line(file_, f));
    if (result_.ok())
      fmt::print("{}: passed ({} commands, {} expectations)\n", file_, result_.commands_run,
                 result_.expectations_checked);
    else
      fmt::print("{}: failed ({} failure{})\n", file_, result_.failures.size(),
                 result_.failures.size() == 1 ? "" : "s");
  }

 private:
  struct Wait {
    const sc::Command* command;
    std::function<bool()> holds;
    double give_up;  // runtime clock
    std::function<std::string()> timeout_message;
  };

  void fail(const sc::Command& c, std::string message, bool expectation) {
    result_.failures.push_back({c.line, c.source, std::move(message), expectation});
    if (!expectation) result_.stopped = true;
  }

  // The waits take the frames the window shows; the rest go to the runner as they are.
  bool start_wait(const sc::Command& c) {
    platform::Engine& e = session_.engine();
    const double now = session_.runtime().now();
    switch (c.op) {
      case sc::Op::wait: {
        if (!(c.number > 0)) {
          fail(c, fmt::format("cannot wait {} seconds", c.number), false);
          return true;
        }
        const double target = e.time().time() + c.number - 1e-9;
        // Scaled time stands still at time scale 0; give up after a generous real span.
        wait_ = Wait{&c, [&e, target] { return e.time().time() >= target; }, now + c.number * 10 + 10,
                     [&e, &c] {
                       return fmt::format("scaled time did not advance {} s (time scale {})", c.number,
                                          e.time().time_scale());
                     }};
        return true;
      }
      case sc::Op::wait_until_scene: {
        if (e.scene_index(c.name) < 0) {
          fail(c, fmt::format("no scene \"{}\" in the build list", c.name), false);
          return true;
        }
        const double timeout = c.timeout.value_or(sc::Session::kDefaultTimeout);
        wait_ = Wait{&c, [&e, &c] { return e.active_scene_name() == c.name; }, now + timeout,
                     [this, &c, timeout] {
                       return fmt::format("scene \"{}\" not loaded within {} s, scene is \"{}\"", c.name, timeout,
                                          session_.scene());
                     }};
        return true;
      }
      case sc::Op::wait_rest: {
        if (!session_.ball()) {
          fail(c, "no ball in the scene", false);
          return true;
        }
        const int serial = e.scenes_loaded();
        const double timeout = c.timeout.value_or(sc::Session::kDefaultTimeout);
        wait_ = Wait{&c,
                     [this, serial] {
                       return !session_.ball() || session_.engine().scenes_loaded() != serial ||
                              session_.ball_at_rest();
                     },
                     now + timeout,
                     [timeout] { return fmt::format("the ball did not come to rest within {} s", timeout); }};
        return true;
      }
      default: return false;
    }
  }

  sc::Session& session_;
  const sc::Script& script_;
  std::string file_;
  std::size_t next_ = 0;
  std::optional<Wait> wait_;
  sc::RunResult result_;
};

// The game's device actions go to the desktop while the window is open, and back to the session's
// recording ones before the session ends.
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
  PlayDriver(sc::Session& session, const PlayArgs& args, ScriptStepper* script, desk::DesktopDeviceActions& device)
      : session_(session), args_(args), script_(script), device_(device), scripted_(!args.screenshot.empty()) {}

  bool before_frame() override {
    if (!script_) return true;
    script_->advance();
    // A command that could not be carried out ends the run; so does any failure of a scripted one.
    return !script_->result().stopped && (!scripted_ || script_->result().ok());
  }

  void frame(double real_dt) override {
    if (scripted_) session_.runtime().step();
    else session_.runtime().advance(real_dt);
  }

  bool after_frame(desk::FrontEnd& front_end) override {
    device_.reap();
    front_end.stats().set_marked(ball_rolling());
    if (script_ && !script_->finished()) return true;
    if (!args_.after || session_.runtime().now() < *args_.after - 1e-9) return true;
    if (!args_.screenshot.empty()) {
      std::string why;
      screenshot_ok_ = front_end.save_screenshot(args_.screenshot, &why);
      if (screenshot_ok_)
        fmt::print("minigolf play: {} ({}x{}, {:.2f} s of game time)\n", args_.screenshot, front_end.width(),
                   front_end.height(), session_.runtime().now());
      else
        fmt::print("minigolf play: {}\n", why);
    }
    return false;
  }

  bool screenshot_ok() const { return screenshot_ok_; }

 private:
  bool ball_rolling() const {
    return session_.ball() && session_.status() == game::GameStatus::Playing && !session_.ball_at_rest();
  }

  sc::Session& session_;
  const PlayArgs& args_;
  ScriptStepper* script_;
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
  sc::Script script;
  if (!args.scenario.empty()) {
    script = sc::read_script(args.scenario);
    if (!script.ok()) {
      for (const auto& e : script.errors) fmt::print("{}:{}: {}\n", args.scenario, e.line, e.message);
      fmt::print("{}: {} syntax error{}, nothing ran\n", args.scenario, script.errors.size(),
                 script.errors.size() == 1 ? "" : "s");
      return 2;
    }
  }
  const bool scripted = !args.screenshot.empty();

  sc::SessionOptions session_options;
  if (!args.fresh)
    session_options.data_dir = options.resolved_data_dir();
  session_options.services_file = options.services_file;
  std::unique_ptr<sc::Session> session;
  try {
    session = std::make_unique<sc::Session>(session_options);
  } catch (const std::exception& e) {
    fmt::print("minigolf play: cannot start the game: {}\n", e.what());
    return 2;
  }
  // A player's day is the machine's; a scripted run keeps the session's fixed start for repeatable images.
  if (!scripted) session->clock().set(platform::SystemClock().now());

  desk::FrontEndOptions fe_options;
  fe_options.window.fullscreen = args.fullscreen;
  apply_size(args, fe_options.window);
  fe_options.player_input = !scripted;
  // A scenario's walk through the menus would wait for ever behind an ad nobody closes.
  fe_options.ads_wait_for_close = args.scenario.empty();
  fe_options.paced = !scripted;
  desk::FrontEnd front_end(session->engine());
  std::string why;
  if (!front_end.open(fe_options, &why)) {
    if (front_end.window().last_failure() == desk::OpenFailure::video) {
      print_no_display(why);
      return kNoDisplay;
    }
    fmt::print("minigolf play: {}\n", why);
    return 2;
  }
  if (args.offline) session->set_network(false);
  // From here on, as the play starts: the window's screen, the clock and the network are its start.
  std::optional<sc::Recorder> recorder;
  if (!args.record.empty()) recorder.emplace(*session);
  if (const sc::Step st = session->launch(); !st) {
    fmt::print("minigolf play: cannot open the first scene: {}\n", st.error);
    return 2;
  }

  desk::DesktopDeviceActions device(front_end);
  const InstalledDeviceActions installed(device);

  std::optional<ScriptStepper> stepper;
  if (!args.scenario.empty()) stepper.emplace(*session, script, args.scenario);
  PlayDriver driver(*session, args, stepper ? &*stepper : nullptr, device);
  front_end.run(driver);
  if (front_end.close_requested()) fmt::print("minigolf play: the game quit\n");

  int code = 0;
  if (stepper) {
    stepper->print();
    if (!stepper->result().ok()) code = 1;
  }
  if (scripted && code == 0 && !driver.screenshot_ok()) code = 1;
  if (!args.stats.empty() && !write_stats(args.stats, front_end)) code = 1;
  if (recorder) {
    const sc::Recording recording = recorder->finish();
    std::string why;
    if (sc::save_recording(args.record, recording, &why))
      fmt::print("minigolf play: recorded {} frames in {}\n", recording.frames.size(), args.record);
    else {
      fmt::print("minigolf play: {}\n", why);
      code = 1;
    }
  }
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
