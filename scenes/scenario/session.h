#pragma once
// A headless game session driven from outside, as a player would: the real scenes on a headless
// runtime whose engine has its own saved-state store (in the session's data folder) and its own
// simulated services, and a simulated device clock. The scenario runner, the demo, the test
// harness and the benchmarks all drive the game through this one class.
//
// Every action returns a Step: empty when it was carried out, else why it could not be (no such
// button, no ball, unknown scene...). Actions that use input run the frames a player's gesture
// takes, and after anything that loads a scene one more frame runs so its components have started.
#include "platform/device/clock.h"
#include "platform/device/device_actions.h"
#include "platform/device/network.h"
#include "platform/engine/binding.h"
#include "platform/engine/headless.h"
#include "platform/math/math.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_settings.h"
#include "platform/store/store.h"
#include "scripts/play/GameStatus.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {
class BallControl;
}
namespace platform {
class AdScreen;
class Button;
}

namespace scenes::scenario {

struct [[nodiscard]] Step {
  std::string error;  // empty: carried out
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
  static Step done() { return {}; }
  static Step fail(std::string why) { return {std::move(why)}; }
};

struct SessionOptions {
  // The saved-state folder; empty: a fresh temporary folder, removed with the session.
  std::filesystem::path data_dir;
  // Installs the scenes; empty: the game's own build list.
  std::function<void(platform::Engine&)> build_list;
  double frame_step = 1.0 / 60.0;
  // The engine's random source starts from it (platform::Random).
  std::uint64_t random_seed = 1;
  // The simulated services' settings file; empty: the shipped assets/services.json. A file that
  // cannot be read or holds a wrong field stops the session (std::runtime_error with the message).
  std::filesystem::path services_file;
  // The services' settings themselves, taken instead of any file (a replay has them from its
  // recording).
  std::optional<nlohmann::json> services_settings;
  // No file: the services keep their own steady defaults (every ad load fills at once, a shown ad
  // closes a frame later, fetches answer at the next frame), for tests about something else.
  bool steady_services = false;
  // The player's hands (launch, click, tap, shoot, press, type) first wait for a full-screen ad
  // that closes by itself to leave the screen, as a player waits out an ad covering the game.
  bool wait_out_ads = true;
};

class Session {
 public:
  static constexpr double kDefaultTimeout = 30;  // seconds, for the waits that take one
  // A give-up time for a loop of frames that waits on game (scaled) time. Game time stands still
  // under a full-screen ad or a pause, so the deadline also passes once as much real time has gone
  // by, plus the longest an ad may stay on screen: no wait outlasts its bound in real time.
  struct Deadline {
    double game = 0;
    double real = 0;
  };
  Deadline deadline(double game_seconds) const;
  bool passed(const Deadline& d) const;
  // Frames a drag takes between press and release, so the game sees the finger move.
  static constexpr int kDragFrames = 6;
  // Why only one session may live at a time: the store and the services belong to the engine, but
  // these are still one per process.
  static constexpr const char* kSharedWithinProcess =
      "the device's local clock and network, the game's class-wide instance references (instance, singleton, "
      "BallSelection.currentCar, spintimer.spinwatch_ad, AdsIDS.instance) and the captured log";

  // Throws std::logic_error while another session lives (see kSharedWithinProcess),
  // std::runtime_error when the data folder cannot be made.
  explicit Session(SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  platform::HeadlessRuntime& runtime() { return *runtime_; }
  platform::Engine& engine() { return runtime_->engine(); }
  const platform::Engine& engine() const { return runtime_->engine(); }
  platform::SimulatedClock& clock() { return clock_; }
  // The pages opened, the texts shared and the quits asked for in this session.
  const platform::DeviceActions& device() const { return device_; }
  // Online when the session starts.
  platform::SimulatedNetwork& network() { return network_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  bool temporary_data_dir() const { return temporary_; }
  // The engine's services.
  platform::Store& store() { return *store_; }
  const platform::Store& store() const { return *store_; }
  platform::Analytics& analytics() { return *analytics_; }
  const platform::Analytics& analytics() const { return *analytics_; }
  platform::RemoteSettings& remote_settings() { return *remote_; }
  std::uint64_t random_seed() const { return random_seed_; }
  // The settings the services were given; null when they keep their steady defaults.
  const nlohmann::json& services_settings() const { return services_settings_; }

  // ---- set-up (before or after a scene is loaded)
  void set_pref_int(const std::string& key, std::int32_t value);
  void set_pref_text(const std::string& key, const std::string& value);
  void delete_pref(const std::string& key);
  // On the simulated service and already activated, as after the game's fetch.
  void set_remote(const std::string& key, const std::string& value);
  Step set_clock(std::string_view iso_date_time);
  void move_clock(double seconds);
  void set_network(bool reachable);
  // Every later ad load fills, or fails.
  void set_ad_fill(bool fill);
  // The app leaves the foreground (false) or comes back to it.
  void set_app_state(bool foreground);

  // ---- scenes
  // The first scene in the build list; from there the game walks its own road.
  Step launch();
  Step load_scene(std::string_view name);
  Step load_scene(int index);
  // Also a scene index written as digits.
  Step load_scene_named_or_numbered(std::string_view name_or_index);

  // ---- time
  // Frames covering this much scaled time.
  Step wait(double seconds);
  // Frames until the scene is active (at once when it already is).
  Step wait_until_scene(std::string_view name, double timeout = kDefaultTimeout);
  // Frames until the ball rests (its shot reported) or the level is no longer played.
  Step wait_rest(double timeout = kDefaultTimeout);
  // Frames until the predicate holds (checked after each); the failure names `what`.
  Step wait_until(const std::function<bool()>& done, double timeout, std::string_view what);
  // One frame, and one more if a scene was loaded in it.
  void settle();

  // ---- the player's hands
  // Presses the usable button bound to the binding text, as a tap on it: the pointer goes down
  // and up on the button's centre when it is on top there, else the button is pressed directly.
  Step click(std::string_view binding);
  // The same through the pointer, as a finger would: down and up on the centre of the usable
  // button bound to the text, which must be the control on top there.
  Step tap(std::string_view binding);
  // Whether tap would find the button on top at its centre (never under a full-screen ad).
  bool can_tap(std::string_view binding) const;
  // Where tap would press, or nothing when it would find no button.
  std::optional<platform::Vec2> tap_point(std::string_view binding) const;
  // A public operation of the live component (shown or hidden), as a binding would call it.
  Step call(std::string_view binding);
  Step call(const platform::Binding& binding);
  // The call alone, without the frame after it.
  Step call_now(const platform::Binding& binding);
  // A press on the ball, a drag back and a release: heading in degrees (0 = +z, clockwise seen
  // from above), power 0..1 of the ball's MaxForce.
  Step shoot(float heading, float power);
  // The raw pointer in screen pixels (origin bottom-left, y up); each runs one frame.
  Step press(platform::Vec2 at);
  Step drag(platform::Vec2 to);
  Step release();
  // Types into the input field on the object, as a player would (its bindings fire).
  Step type(std::string_view object, std::string_view text);
  // The typing alone, without the frame after it.
  Step type_now(std::string_view object, std::string_view text);

  // ---- looking
  // `Component.field`, `Component.field[i]` (the object that published field of the live
  // component names) or a scene object's name; shown or hidden. Null with the reason in *error.
  platform::Object* find(std::string_view object, std::string* error = nullptr) const;
  // The text shown by a Text or an InputField on the object.
  std::optional<std::string> text_of(std::string_view object, std::string* error = nullptr) const;
  const std::string& scene() const { return engine().active_scene_name(); }
  std::optional<game::GameStatus> status() const;
  std::optional<int> level() const;
  // The live ball, or null.
  game::BallControl* ball() const;
  bool ball_at_rest() const;
  std::size_t event_count(const std::string& name) const;
  std::size_t log_count(std::string_view text) const;

 private:
  void start_up(const SessionOptions& options);
  void shut_down();
  // The full-screen ad on screen that the player waits out (it closes by itself); null when none.
  const platform::AdScreen* covering_ad() const;
  // Frames until no self-closing full-screen ad is on screen (at once when none is).
  Step wait_out_ad();
  // The usable button bound to the text that is on top at its centre, with that point; else null
  // and why not.
  platform::Button* tap_target(std::string_view binding, platform::Vec2& centre, std::string& why) const;
  Step pointer_press(platform::Vec2 at);
  Step pointer_move(platform::Vec2 to);
  Step pointer_release();

  bool temporary_ = false;
  std::filesystem::path data_dir_;
  platform::SimulatedClock clock_;
  platform::SimulatedNetwork network_;
  // Owned apart so it can go before the clock is put back and the temporary folder removed.
  std::unique_ptr<platform::HeadlessRuntime> runtime_;
  platform::Store* store_ = nullptr;
  platform::Analytics* analytics_ = nullptr;
  platform::RemoteSettings* remote_ = nullptr;
  platform::LocalClock* previous_clock_ = nullptr;
  bool clock_installed_ = false;
  platform::DeviceActions device_;
  platform::DeviceActions* previous_device_ = nullptr;
  platform::Network* previous_network_ = nullptr;
  bool network_installed_ = false;
  bool pointer_down_ = false;
  bool wait_out_ads_ = true;
  std::uint64_t random_seed_ = 0;
  nlohmann::json services_settings_;
};

}  // namespace scenes::scenario
