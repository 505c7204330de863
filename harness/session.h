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
#include "scenes/boot.h"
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

namespace harness {

struct [[nodiscard]] Step {
  std::string error;  // empty: carried out
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
  static Step done() { return {}; }
  static Step fail(std::string why) { return {std::move(why)}; }
};

struct SessionOptions : scenes::BootOptions {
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
  // Boots the game (scenes/boot.h), so the same throws: std::logic_error while another game
  // lives in the process, std::runtime_error when it cannot start.
  explicit Session(SessionOptions options = {});
  // A session over a game booted elsewhere (the web page's probe): it looks and drives, the
  // boot stays its owner's.
  Session(scenes::Boot& booted, bool wait_out_ads);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  scenes::Boot& boot() { return boot_; }
  platform::HeadlessRuntime& runtime() { return boot_.runtime(); }
  platform::Engine& engine() { return boot_.engine(); }
  const platform::Engine& engine() const { return boot_.engine(); }
  platform::SimulatedClock& clock() { return boot_.clock(); }
  // The pages opened, the texts shared and the quits asked for in this session.
  const platform::DeviceActions& device() const { return boot_.device(); }
  // Online when the session starts.
  platform::SimulatedNetwork& network() { return boot_.network(); }
  const std::filesystem::path& data_dir() const { return boot_.data_dir(); }
  bool temporary_data_dir() const { return boot_.temporary_data_dir(); }
  // The engine's services.
  platform::Store& store() { return boot_.store(); }
  const platform::Store& store() const { return boot_.store(); }
  platform::Analytics& analytics() { return boot_.analytics(); }
  const platform::Analytics& analytics() const { return boot_.analytics(); }
  platform::RemoteSettings& remote_settings() { return boot_.remote_settings(); }
  std::uint64_t random_seed() const { return boot_.random_seed(); }
  // The settings the services were given; null when they keep their steady defaults.
  const nlohmann::json& services_settings() const { return boot_.services_settings(); }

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

  std::unique_ptr<scenes::Boot> owned_;
  scenes::Boot& boot_;
  bool pointer_down_ = false;
  bool wait_out_ads_ = true;
};

}  // namespace harness
