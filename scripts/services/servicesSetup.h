#pragma once
#include "platform/engine/component.h"

namespace platform {
class RemoteSettings;
}

namespace game {

// Checks the service family at start-up and switches on crash reporting a moment later.
class servicesSetup : public platform::Component {
 public:
  static constexpr double kCrashReportingDelay = 1.5;  // "onnnns", scaled seconds

  // The family's default application once it is available; nothing reads it. Our family's entry
  // point is its remote-settings service.
  platform::RemoteSettings* app = nullptr;

  servicesSetup();
  void start() override;

  // Switches on the crash-reporting start-up component on this object.
  void onnnns();
};

}  // namespace game
