#pragma once
#include "platform/engine/component.h"
#include "platform/services/remote_settings.h"

#include <memory>

namespace game {

// Starts the service family (remote settings, analytics, crash reporting) and fetches the remote
// values for the main menu. It lives for the whole run.
class RemoteSettingsInitializer : public platform::Component {
 public:
  static inline platform::Ref<RemoteSettingsInitializer> instance;

  // The main menu's fetch: done once FetchComplete has run on the main thread.
  struct FetchTask {
    bool done = false;
    platform::FetchEnd end = platform::FetchEnd::completed;
  };

  RemoteSettingsInitializer();
  void awake() override;
  void start() override;

  // Ignores any cached copy.
  std::shared_ptr<const FetchTask> FetchDataAsync();
  void FetchRemoteSettings();
  void FetchComplete(platform::FetchEnd end);
  void InitializeServices();

 private:
  void dependencies_checked(int status);
};

// The log line of a failed dependency check; servicesSetup writes the same.
void log_unresolved_dependencies(int status);

}  // namespace game
