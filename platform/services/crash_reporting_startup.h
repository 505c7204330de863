#pragma once
// The crash-reporting service's start-up component: placed switched off on a scene object, it
// starts the service when switched on.
#include "platform/engine/component.h"

namespace platform {

class CrashReportingStartup : public Component {
 public:
  void start() override;
};

}  // namespace platform
