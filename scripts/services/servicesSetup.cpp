/*
 * Runs its own dependency check at start and, on a separate timer, enables the crash-reporting
 * start-up component. Neither waits for the other: `onnnns` fires after its delay whatever the
 * check reports.
 */
#include "scripts/services/servicesSetup.h"

#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/object.h"
#include "platform/services/crash_reporting_startup.h"
#include "platform/services/remote_settings.h"
#include "scripts/services/RemoteSettingsInitializer.h"

namespace game {

servicesSetup::servicesSetup() { publish("onnnns", &servicesSetup::onnnns); }

void servicesSetup::start() {
  platform::Ref<servicesSetup> self = this;
  platform::MainThread& main = platform::MainThread::of(engine());
  platform::RemoteSettings::of(engine()).check_dependencies([self, &main](int status) {
    main.run_or_post([self, status] {
      servicesSetup* s = self.get();
      // The component may be gone by the time the reply reaches the main thread.
      if (!s) return;
      if (status == 0) s->app = &platform::RemoteSettings::of(s->engine());
      else log_unresolved_dependencies(status);
    });
  });
  invoke(&servicesSetup::onnnns, kCrashReportingDelay, "onnnns");
}

void servicesSetup::onnnns() {
  // An object without that component is left as it is.
  if (auto* startup = object().get_component<platform::CrashReportingStartup>()) startup->set_enabled(true);
}

}  // namespace game
