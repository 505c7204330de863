#include "app/play_harness.h"

#include "harness/commands.h"
#include "harness/recorder.h"
#include "harness/recording.h"
#include "harness/runner.h"
#include "harness/script.h"
#include "harness/session.h"

#include <fmt/format.h>

#include <functional>

namespace app {

namespace {

namespace sc = harness;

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
          if (wait_->command->info->wait == sc::CommandWait::scene) session_.runtime().step();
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
      if (c.expectation()) ++result_.expectations_checked;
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
    switch (c.info->wait) {
      case sc::CommandWait::scaled_time: {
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
      case sc::CommandWait::scene: {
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
      case sc::CommandWait::ball_rest: {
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
      case sc::CommandWait::none: break;
    }
    return false;
  }

  sc::Session& session_;
  const sc::Script& script_;
  std::string file_;
  std::size_t next_ = 0;
  std::optional<Wait> wait_;
  sc::RunResult result_;
};


}  // namespace

class PlayHarness::Impl {
 public:
  Impl(const Args& args, sc::Script script, const scenes::BootOptions& boot)
      : args_(args), script_(std::move(script)), session_(options(boot)) {
    if (!args_.scenario.empty()) stepper_.emplace(session_, script_, args_.scenario);
  }

  scenes::Boot& boot() { return session_.boot(); }

  std::optional<std::string> launch() {
    if (!args_.record.empty()) recorder_.emplace(session_);
    if (const sc::Step st = session_.launch(); !st) return st.error;
    return std::nullopt;
  }

  bool before_frame(bool stop_on_failure) {
    if (!stepper_) return true;
    stepper_->advance();
    // A command that could not be carried out ends the run; so does any failure of a scripted one.
    return !stepper_->result().stopped && (!stop_on_failure || stepper_->result().ok());
  }

  bool finished() const { return !stepper_ || stepper_->finished(); }

  int finish() {
    int code = 0;
    if (stepper_) {
      stepper_->print();
      if (!stepper_->result().ok()) code = 1;
    }
    if (recorder_) {
      const sc::Recording recording = recorder_->finish();
      std::string why;
      if (sc::save_recording(args_.record, recording, &why))
        fmt::print("minigolf play: recorded {} frames in {}\n", recording.frames.size(), args_.record);
      else {
        fmt::print("minigolf play: {}\n", why);
        code = 1;
      }
    }
    return code;
  }

 private:
  static sc::SessionOptions options(const scenes::BootOptions& boot) {
    sc::SessionOptions o;
    static_cast<scenes::BootOptions&>(o) = boot;
    return o;
  }

  Args args_;
  sc::Script script_;
  sc::Session session_;
  std::optional<ScriptStepper> stepper_;
  std::optional<sc::Recorder> recorder_;
};

std::unique_ptr<PlayHarness> PlayHarness::open(const Args& args, const scenes::BootOptions& boot) {
  sc::Script script;
  if (!args.scenario.empty()) {
    script = sc::read_script(args.scenario);
    if (!script.ok()) {
      for (const auto& e : script.errors) fmt::print("{}:{}: {}\n", args.scenario, e.line, e.message);
      fmt::print("{}: {} syntax error{}, nothing ran\n", args.scenario, script.errors.size(),
                 script.errors.size() == 1 ? "" : "s");
      return nullptr;
    }
  }
  return std::unique_ptr<PlayHarness>(new PlayHarness(std::make_unique<Impl>(args, std::move(script), boot)));
}

PlayHarness::PlayHarness(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PlayHarness::~PlayHarness() = default;
scenes::Boot& PlayHarness::boot() { return impl_->boot(); }
std::optional<std::string> PlayHarness::launch() { return impl_->launch(); }
bool PlayHarness::before_frame(bool stop_on_failure) { return impl_->before_frame(stop_on_failure); }
bool PlayHarness::finished() const { return impl_->finished(); }
int PlayHarness::finish() { return impl_->finish(); }

}  // namespace app
