#include "platform/web/web_device_actions.h"

#include "platform/desktop/window/desktop_device_actions.h"
#include "platform/desktop/window/front_end.h"
#include "platform/device/log.h"
#include "platform/web/page.h"

namespace platform::web {

WebDeviceActions::WebDeviceActions(desktop::FrontEnd& front_end, std::function<void()> instead_of_quitting)
    : front_end_(front_end), instead_of_quitting_(std::move(instead_of_quitting)) {}

void WebDeviceActions::open_url(const std::string& url) {
  if (!desktop::browsable_url(url)) {
    log::error("device: not opening \"{}\": only http and https pages open in a new tab", url);
    return;
  }
  DeviceActions::open_url(url);
  open_in_new_tab(url);
}

void WebDeviceActions::quit() {
  DeviceActions::quit();
  log::info("device: a page cannot quit; the game goes on instead");
  if (instead_of_quitting_) instead_of_quitting_();
}

void WebDeviceActions::share(const std::string& subject, const std::string& text) {
  DeviceActions::share(subject, text);
  // The game shares its store page: the sheet takes a link as a link.
  const std::string both = desktop::clipboard_text(subject, text);
  const bool link = desktop::browsable_url(text);
  switch (share_text(subject, link ? subject : both, link ? text : std::string(), both)) {
    case ShareOutcome::sheet: break;
    case ShareOutcome::clipboard: front_end_.show_notice(desktop::kLinkCopied); break;
    case ShareOutcome::none: log::error("device: this browser can neither share nor copy to the clipboard"); break;
  }
}

void WebDeviceActions::tell_player(const std::string& text) {
  DeviceActions::tell_player(text);
  front_end_.show_notice(text, desktop::DesktopDeviceActions::kToldSeconds);
}

}  // namespace platform::web
