/*
 * Starting the component counts one start on its engine's crash-reporting service.
 */
#include "platform/services/crash_reporting_startup.h"

#include "platform/services/remote_settings.h"

namespace platform {

void CrashReportingStartup::start() { CrashReporting::of(engine()).start(); }

}  // namespace platform
