/*
 * Brings up the service family and fetches remote settings, moving each reply to the main thread
 * before it touches the engine. `awake` pins that thread and keeps the object across scene loads;
 * `start` then asks for the dependency check, and a status of 0 leads to the defaults and crash
 * reporting. Fetching is a separate path: FetchDataAsync returns a task at once, and the reply
 * later fills it, runs FetchComplete and marks it done.
 */
#include "scripts/services/RemoteSettingsInitializer.h"

#include "platform/device/clock.h"
#include "platform/device/culture.h"
#include "platform/device/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/object.h"

namespace game {

namespace {

// The service keeps its times on the engine's real clock; the log shows them as the device's
// local date and time.
std::string local_time_text(platform::Engine& e, double real_seconds) {
  // Steps back from now by the age of the stamp: at engine time 100, a stamp of 40 gives 60, so
  // the result is one minute ago. A time still ahead, such as a throttle end of 130, gives -30 and
  // lands half a minute in the future.
  const double ago = e.time().unscaled_time() - real_seconds;
  return platform::format_general(platform::add_seconds(platform::local_now(), -ago));
}

}  // namespace

void log_unresolved_dependencies(int status) {
  platform::log::error("Could not resolve all service dependencies: {}", status);
}

RemoteSettingsInitializer::RemoteSettingsInitializer() {
  publish("FetchRemoteSettings", &RemoteSettingsInitializer::FetchRemoteSettings);
  publish("InitializeServices", &RemoteSettingsInitializer::InitializeServices);
  publish("FetchDataAsync", 0, [this](const platform::Args&) { FetchDataAsync(); });
}

void RemoteSettingsInitializer::awake() {
  instance = this;
  engine().keep_across_loads(object());
  // The thread that builds the scenes is the main thread; pin it before any service reports.
  platform::MainThread::of(engine());
}

void RemoteSettingsInitializer::start() {
  // The reply may come after this component is gone, so the callback holds a Ref and tests it
  // instead of capturing `this`.
  platform::Ref<RemoteSettingsInitializer> self = this;
  platform::MainThread& main = platform::MainThread::of(engine());
  // The family may answer from its own thread; what follows touches the engine's services.
  platform::RemoteSettings::of(engine()).check_dependencies([self, &main](int status) {
    main.run_or_post([self, status] {
      if (RemoteSettingsInitializer* s = self.get()) s->dependencies_checked(status);
    });
  });
}

void RemoteSettingsInitializer::dependencies_checked(int status) {
  // Any status other than 0 ends the start-up here, with neither defaults set nor crash reporting
  // enabled.
  if (status != 0) {
    log_unresolved_dependencies(status);
    return;
  }
  InitializeServices();
  platform::CrashReporting::of(engine()).enabled = true;
}

// The set is empty, so no fallback values are registered from here.
void RemoteSettingsInitializer::InitializeServices() { platform::RemoteSettings::of(engine()).set_defaults({}); }

void RemoteSettingsInitializer::FetchRemoteSettings() { FetchDataAsync(); }

std::shared_ptr<const RemoteSettingsInitializer::FetchTask> RemoteSettingsInitializer::FetchDataAsync() {
  platform::log::info("Fetching data...");
  // Shared by the caller and the pending reply, so it lives until both have let go. The caller
  // gets a const view and can only watch it.
  auto task = std::make_shared<FetchTask>();
  platform::Ref<RemoteSettingsInitializer> self = this;
  platform::MainThread& main = platform::MainThread::of(engine());
  platform::RemoteSettings::of(engine()).fetch(0, [self, task, &main](platform::FetchEnd end) {
    main.run_or_post([self, task, end] {
      task->end = end;
      if (RemoteSettingsInitializer* s = self.get()) s->FetchComplete(end);
      // Set last, so whoever sees `done` can count on `end` being filled and FetchComplete having
      // run. It is set even when the component has gone, so a waiting caller is not left hanging.
      task->done = true;
    });
  });
  return task;
}

// Logs two separate things: `end` tells how this call finished, while `last_status` tells what the
// service holds now. Only the second decides whether values are activated.
void RemoteSettingsInitializer::FetchComplete(platform::FetchEnd end) {
  switch (end) {
    case platform::FetchEnd::canceled: platform::log::info("Fetch canceled."); break;
    case platform::FetchEnd::faulted: platform::log::info("Fetch encountered an error."); break;
    case platform::FetchEnd::completed: platform::log::info("Fetch completed successfully!"); break;
  }
  platform::Engine& e = engine();
  platform::RemoteSettings& remote = platform::RemoteSettings::of(e);
  const platform::FetchInfo& info = remote.info();
  switch (info.last_status) {
    case platform::LastFetchStatus::success: {
      platform::MainThread& main = platform::MainThread::of(e);
      // The ready line waits for the activation's reply. The callbacks capture the engine and not
      // the component, so they do not depend on this object still being there.
      remote.activate([&e, &main](bool) {
        main.run_or_post([&e] {
          const double at = platform::RemoteSettings::of(e).info().last_fetch_time;
          platform::log::info("Remote data loaded and ready (last fetch time {}).", local_time_text(e, at));
        });
      });
      break;
    }
    case platform::LastFetchStatus::failure:
      switch (info.failure) {
        case platform::FetchFailure::throttled:
          platform::log::info("Fetch throttled until {}", local_time_text(e, info.throttled_until));
          break;
        case platform::FetchFailure::error: platform::log::info("Fetch failed for unknown reason"); break;
        // These two add no line beyond the one already logged for `end`.
        case platform::FetchFailure::invalid:
        case platform::FetchFailure::none: break;
      }
      break;
    // Nothing has come back yet: as good as still on its way.
    case platform::LastFetchStatus::pending:
    case platform::LastFetchStatus::no_fetch_yet: platform::log::info("Latest Fetch call still pending."); break;
  }
}

}  // namespace game
