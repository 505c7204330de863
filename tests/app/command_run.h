#pragma once
// Runs the `minigolf` command as a shell would, without a display (so `play` stops at once with its
// own message), and keeps what it printed and how it exited.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace app_test {

struct CommandRun {
  int code = -1;
  std::string out;
};

inline CommandRun run_minigolf(const std::string& args) {
  CommandRun r;
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(MINIGOLF_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace app_test
