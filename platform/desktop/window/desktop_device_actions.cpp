#include "platform/desktop/window/desktop_device_actions.h"

#include "platform/desktop/window/front_end.h"
#include "platform/device/log.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform::desktop {

namespace {

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool browsable_url(std::string_view url) {
  std::size_t rest = 0;
  if (starts_with_nocase(url, "https://")) rest = 8;
  else if (starts_with_nocase(url, "http://")) rest = 7;
  else return false;
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

std::vector<std::string> browser_argv(const std::string& url) { return {kBrowserLauncher, url}; }

std::string clipboard_text(const std::string& subject, const std::string& text) {
  if (subject.empty() || text.rfind(subject, 0) == 0) return text;
  if (text.empty()) return subject;
  return subject + "\n" + text;
}

pid_t spawn_program(const std::vector<std::string>& argv, int* error) {
  if (argv.empty()) {
    if (error) *error = EINVAL;
    return -1;
  }
#ifdef __EMSCRIPTEN__  // no processes in a browser: the web front end opens links itself
  if (error) *error = ENOSYS;
  return -1;
#endif
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The browser must not read the terminal the game was started from.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    if (error) *error = rc;
    return -1;
  }
  return pid;
}

DesktopDeviceActions::DesktopDeviceActions(FrontEnd& front_end, Spawner spawn)
    : front_end_(front_end), spawn_(std::move(spawn)) {}

DesktopDeviceActions::~DesktopDeviceActions() { reap(); }

void DesktopDeviceActions::open_url(const std::string& url) {
  if (!browsable_url(url)) {
    log::error("device: not opening \"{}\": only http and https pages go to the browser", url);
    return;
  }
  DeviceActions::open_url(url);
  reap();
  int error = 0;
  const pid_t pid = spawn_(browser_argv(url), &error);
  if (pid > 0) {
    children_.push_back(pid);
    return;
  }
  if (error == ENOENT)
    log::error("device: cannot open {}: {} was not found (install the package {})", url, kBrowserLauncher,
               kBrowserLauncherPackage);
  else
    log::error("device: cannot open {}: {} did not start ({})", url, kBrowserLauncher, std::strerror(error));
}

void DesktopDeviceActions::quit() {
  DeviceActions::quit();
  front_end_.request_close();
}

void DesktopDeviceActions::share(const std::string& subject, const std::string& text) {
  DeviceActions::share(subject, text);
  if (SDL_SetClipboardText(clipboard_text(subject, text).c_str()) != 0) {
    log::error("device: cannot copy the shared text to the clipboard: {}", SDL_GetError());
    return;
  }
  front_end_.show_notice(kLinkCopied);
}

void DesktopDeviceActions::tell_player(const std::string& text) {
  DeviceActions::tell_player(text);
  front_end_.show_notice(text, kToldSeconds);
}

void DesktopDeviceActions::reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace platform::desktop
