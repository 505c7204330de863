#pragma once
// The device's actions in a browser: a page opens in a new tab; sharing goes to the share sheet
// where the browser has one and to the clipboard otherwise (said on screen); quitting cannot end a
// page, so the owner says what it does instead (the game goes back to its main menu); what the
// player is told shows on screen.
#include "platform/device/device_actions.h"

#include <functional>
#include <string>

namespace platform::desktop {
class FrontEnd;
}

namespace platform::web {

class WebDeviceActions : public DeviceActions {
 public:
  WebDeviceActions(desktop::FrontEnd& front_end, std::function<void()> instead_of_quitting);

  void open_url(const std::string& url) override;
  void quit() override;
  void share(const std::string& subject, const std::string& text) override;
  // On screen for a while, as in the desktop's window.
  void tell_player(const std::string& text) override;

 private:
  desktop::FrontEnd& front_end_;
  std::function<void()> instead_of_quitting_;
};

}  // namespace platform::web
