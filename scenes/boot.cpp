#include "scenes/boot.h"

#include "platform/device/log.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/random.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/crash_reporting.h"
#include "platform/services/remote_settings.h"
#include "platform/services/services_config.h"
#include "platform/store/store.h"
#include "platform/ui/ui_input_system.h"
#include "scenes/build_list.h"
#include "scenes/levels.h"
#include "scripts/process_state.h"

#include <fmt/format.h>

#include <atomic>
#include <random>
#include <stdexcept>

namespace scenes {

namespace {

std::atomic<bool> g_booted{false};

std::filesystem::path make_temporary_dir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto dir = base / fmt::format("minigolf-session-{:08x}", rd());
    std::error_code ec;
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  throw std::runtime_error("cannot make a temporary data folder under " + base.string());
}

}  // namespace

std::uint64_t system_seed() {
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) | rd();
}

Boot::Boot(const BootOptions& options) : runtime_(std::make_unique<platform::HeadlessRuntime>(options.frame_step)) {
  if (g_booted.exchange(true))
    throw std::logic_error(
        fmt::format("a game is already running in this process, and two would share {}", kSharedWithinProcess));
  try {
    start_up(options);
  } catch (...) {
    shut_down();
    throw;
  }
}

void Boot::start_up(const BootOptions& options) {
  temporary_ = options.data_dir.empty();
  data_dir_ = temporary_ ? make_temporary_dir() : options.data_dir;
  if (!temporary_) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir_, ec);
    if (ec) throw std::runtime_error(fmt::format("cannot make the data folder {}: {}", data_dir_.string(), ec.message()));
  }

  // A new launch starts what is still one per process over. The store and the services are the
  // new engine's, fresh already.
  platform::log::clear_captured();
  game::reset_process_state();
  platform::Engine& e = engine();
  // Made here, on the main thread, and first, so work handed over during a frame's reports waits
  // for the next frame's start.
  platform::MainThread::of(e);
  store_ = &platform::start_store(e, data_dir_);
  analytics_ = &platform::Analytics::of(e);
  analytics_->set_file(data_dir_ / "analytics.jsonl");
  remote_ = &platform::RemoteSettings::of(e);
  if (options.services_settings) {
    if (std::string why; !platform::configure_services(e, *options.services_settings, &why))
      throw std::runtime_error(why);
    services_settings_ = *options.services_settings;
  } else if (!options.steady_services) {
    const auto file = options.services_file.empty() ? assets_dir() / "services.json" : options.services_file;
    // Kept as given, so a recording of this launch can hand the same settings to its replay.
    if (std::string why; !platform::configure_services_from_file(e, file, &services_settings_, &why))
      throw std::runtime_error(why);
  }
  platform::Attribution::of(e).set_file(data_dir_ / "attribution.jsonl");
  platform::CrashReporting::of(e).set_file(data_dir_ / "crash.jsonl");
  platform::Random::of(e).seed(options.random_seed);
  random_seed_ = options.random_seed;
  clock_.follow([this] { return runtime_->now(); });
  previous_clock_ = platform::install_local_clock(&clock_);
  clock_installed_ = true;
  previous_device_ = platform::install_device_actions(&device_);
  previous_network_ = platform::install_network(&network_);
  network_installed_ = true;

  platform::install_ui(e);
  if (options.build_list) options.build_list(e);
  else game::install_build_list(e);
}

void Boot::shut_down() {
  // The clock stops following first: the scene's on_destroy hooks may still read it.
  clock_.follow({});
  runtime_.reset();
  if (clock_installed_) {
    platform::install_local_clock(previous_clock_);
    platform::install_device_actions(previous_device_);
  }
  clock_installed_ = false;
  if (network_installed_) platform::install_network(previous_network_);
  network_installed_ = false;
  store_ = nullptr;
  analytics_ = nullptr;
  remote_ = nullptr;
  if (temporary_ && !data_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
    if (ec) platform::log::warning("cannot remove the temporary data folder {}: {}", data_dir_.string(), ec.message());
  }
  g_booted = false;
}

Boot::~Boot() { shut_down(); }

std::optional<std::string> Boot::launch() {
  platform::Engine& e = engine();
  if (e.build_list().empty() || !e.build_list().front().build) return "the build list has no first scene";
  if (std::string why; !e.load_scene_now(0, &why)) return why;
  runtime_->step();
  return std::nullopt;
}

}  // namespace scenes
