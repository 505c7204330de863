#pragma once
// The device's actions on a desktop: a page opens in the user's browser through xdg-open, started
// from an argument vector (never a shell) and not waited for; quitting closes the window at the end
// of the frame, so the game is torn down as when the player closes it; sharing copies the text to
// the clipboard and says so on screen.
#include "platform/device/device_actions.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

class FrontEnd;

inline constexpr const char* kBrowserLauncher = "xdg-open";
inline constexpr const char* kBrowserLauncherPackage = "xdg-utils";
inline constexpr const char* kLinkCopied = "Link copied to the clipboard";

// Whether an address may go to the browser: http or https with a host, and no spaces or control
// characters a launcher could split or misread.
bool browsable_url(std::string_view url);
// The launcher's argument vector for a page.
std::vector<std::string> browser_argv(const std::string& url);
// What a share puts on the clipboard: the subject, then the text (the link) on its own line.
std::string clipboard_text(const std::string& subject, const std::string& text);

// Starts argv[0], looked up on PATH, with these arguments and without waiting for it. The child's
// id, or -1 with the errno value in *error (ENOENT: not installed).
using Spawner = std::function<pid_t(const std::vector<std::string>& argv, int* error)>;
pid_t spawn_program(const std::vector<std::string>& argv, int* error);

class DesktopDeviceActions : public DeviceActions {
 public:
  explicit DesktopDeviceActions(FrontEnd& front_end, Spawner spawn = spawn_program);
  ~DesktopDeviceActions() override;
  DesktopDeviceActions(const DesktopDeviceActions&) = delete;
  DesktopDeviceActions& operator=(const DesktopDeviceActions&) = delete;

  void open_url(const std::string& url) override;
  void quit() override;
  void share(const std::string& subject, const std::string& text) override;
  // Shown as a notice over the game, longer than a passing one: the player has to read it.
  void tell_player(const std::string& text) override;
  static constexpr double kToldSeconds = 6;

  // Collects the launchers that have ended so none is left a zombie; costs nothing when none runs.
  // The front end's owner calls it once a frame.
  void reap();
  std::size_t running_launchers() const { return children_.size(); }

 private:
  FrontEnd& front_end_;
  Spawner spawn_;
  std::vector<pid_t> children_;
};

}  // namespace platform::desktop
