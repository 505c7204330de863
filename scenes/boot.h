#pragma once
// The game's start-up, written once: the saved-state store in its data folder, the services and
// their settings file, the device's clock, network and actions, the random source, the UI's input
// systems and the build list, on a fresh engine whose first scene is ready to load. The window,
// the headless command, the harness's session and the web front end all start the game here.
#include "platform/device/clock.h"
#include "platform/device/device_actions.h"
#include "platform/device/network.h"
#include "platform/engine/headless.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Analytics;
class RemoteSettings;
class Store;
}  // namespace platform

namespace scenes {

// A seed from the device's entropy, for a player's launch: each one spins and draws its own way.
std::uint64_t system_seed();

struct BootOptions {
  // The saved-state folder; empty: a fresh temporary folder, removed with the game.
  std::filesystem::path data_dir;
  // Installs the scenes; empty: the game's own build list.
  std::function<void(platform::Engine&)> build_list;
  double frame_step = 1.0 / 60.0;
  // The engine's random source starts from it (platform::Random).
  std::uint64_t random_seed = 1;
  // The simulated services' settings file; empty: the shipped assets/services.json. A file that
  // cannot be read or holds a wrong field stops the start (std::runtime_error with the message).
  std::filesystem::path services_file;
  // The services' settings themselves, taken instead of any file (a replay has them from its
  // recording).
  std::optional<nlohmann::json> services_settings;
  // No file: the services keep their own steady defaults (every ad load fills at once, a shown ad
  // closes a frame later, fetches answer at the next frame), for tests about something else.
  bool steady_services = false;
};

// One launch of the game. Only one lives at a time in a process (see kSharedWithinProcess).
class Boot {
 public:
  // Why only one may live at a time: the store and the services belong to the engine, but these
  // are still one per process.
  static constexpr const char* kSharedWithinProcess =
      "the device's local clock and network, the game's class-wide instance references (instance, singleton, "
      "BallSelection.currentCar, spintimer.spinwatch_ad, AdsIDS.instance) and the captured log";

  // Throws std::logic_error while another lives, std::runtime_error when the data folder cannot
  // be made or the services' settings are refused.
  explicit Boot(const BootOptions& options);
  ~Boot();
  Boot(const Boot&) = delete;
  Boot& operator=(const Boot&) = delete;

  // Loads the first scene of the build list and runs a frame, so its components have started;
  // the reason when it cannot.
  std::optional<std::string> launch();

  platform::HeadlessRuntime& runtime() { return *runtime_; }
  const platform::HeadlessRuntime& runtime() const { return *runtime_; }
  platform::Engine& engine() { return runtime_->engine(); }
  const platform::Engine& engine() const { return runtime_->engine(); }
  // Follows the engine's real time from a fixed start; set it to the machine's day for a player.
  platform::SimulatedClock& clock() { return clock_; }
  // Online at the start.
  platform::SimulatedNetwork& network() { return network_; }
  // The pages opened, the texts shared and the quits asked for, unless a front end installs its own.
  const platform::DeviceActions& device() const { return device_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  bool temporary_data_dir() const { return temporary_; }
  platform::Store& store() { return *store_; }
  const platform::Store& store() const { return *store_; }
  platform::Analytics& analytics() { return *analytics_; }
  const platform::Analytics& analytics() const { return *analytics_; }
  platform::RemoteSettings& remote_settings() { return *remote_; }
  std::uint64_t random_seed() const { return random_seed_; }
  // The settings the services were given; null when they keep their steady defaults.
  const nlohmann::json& services_settings() const { return services_settings_; }

 private:
  void start_up(const BootOptions& options);
  void shut_down();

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
  std::uint64_t random_seed_ = 0;
  nlohmann::json services_settings_;
};

}  // namespace scenes
