#include "platform/device/device_actions.h"

#include "platform/device/log.h"

#include <atomic>

namespace platform {

void DeviceActions::open_url(const std::string& url) {
  log::info("device: open {}", url);
  urls_.push_back(url);
}

void DeviceActions::quit() {
  log::info("device: quit");
  ++quits_;
}

void DeviceActions::share(const std::string& subject, const std::string& text) {
  log::info("device: share \"{}\"", subject);
  shares_.push_back({subject, text});
}

void DeviceActions::tell_player(const std::string& text) {
  log::warning("device: told the player \"{}\"", text);
  told_.push_back(text);
}

namespace {
std::atomic<DeviceActions*> installed{nullptr};
}

DeviceActions& device_actions() {
  // Lives until the process ends, so its requests add up across callers.
  static DeviceActions recording;
  DeviceActions* a = installed.load();
  return a ? *a : recording;
}

DeviceActions* install_device_actions(DeviceActions* actions) { return installed.exchange(actions); }

}  // namespace platform
