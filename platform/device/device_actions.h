#pragma once
// What the game asks of the phone around it: open a web page, quit, and share a text. Headless runs
// keep the requests (tests and scenarios look at them); the desktop front end installs its own.
#include <string>
#include <vector>

namespace platform {

struct ShareRequest {
  std::string subject;
  std::string text;
};

class DeviceActions {
 public:
  virtual ~DeviceActions() = default;
  virtual void open_url(const std::string& url);
  virtual void quit();
  virtual void share(const std::string& subject, const std::string& text);
  // A short message the player must see (saving stopped working, and started again).
  virtual void tell_player(const std::string& text);

  const std::vector<std::string>& opened_urls() const { return urls_; }
  const std::vector<ShareRequest>& shares() const { return shares_; }
  int quit_requests() const { return quits_; }
  const std::vector<std::string>& told() const { return told_; }

 private:
  std::vector<std::string> urls_;
  std::vector<ShareRequest> shares_;
  std::vector<std::string> told_;
  int quits_ = 0;
};

// The process-wide actions game code uses; a recording one unless another is installed.
DeviceActions& device_actions();
// Installs `actions` (null: back to the recording one) and returns the one it replaces. The caller
// keeps ownership.
DeviceActions* install_device_actions(DeviceActions* actions);

}  // namespace platform
