#pragma once
// A virtual X display (Xvfb) for the tests that open windows. Xvfb picks a free display number
// itself (-displayfd), so suites running side by side never share one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace desktop_test {

class VirtualDisplay {
 public:
  enum class Result { started, no_xvfb, failed };

  ~VirtualDisplay() { stop(); }

  Result start(std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) {
      *why = "pipe failed";
      return Result::failed;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      *why = "fork failed";
      return Result::failed;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      int status = 0;
      const bool gone = waitpid(pid_, &status, WNOHANG) == pid_;
      const bool missing = gone && WIFEXITED(status) && WEXITSTATUS(status) == 127;
      if (!gone) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
      pid_ = -1;
      *why = missing ? "Xvfb is not installed (tools/install-deps.sh installs it)" : "Xvfb did not report a display";
      return missing ? Result::no_xvfb : Result::failed;
    }
    name_ = ":" + number;
    return Result::started;
  }

  // For a suite's set-up: starts the display once for the whole test program (SDL's video, once
  // up, stays bound to the display it first met) and, when asked, points DISPLAY at it. Returns
  // why the window tests are skipped (no Xvfb here), else nothing; any other failure fails the
  // suite.
  std::string start_for_suite(bool export_display) {
    if (!tried_) {
      tried_ = true;
      std::string why;
      result_ = start(&why);
      why_ = why;
    }
    if (result_ == Result::no_xvfb) return why_;
    if (result_ != Result::started) {
      ADD_FAILURE() << why_;
      return why_;
    }
    if (export_display) setenv("DISPLAY", name_.c_str(), 1);
    return {};
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  const std::string& name() const { return name_; }

  // The one display the window suites of a test program share; stopped when the program ends.
  static VirtualDisplay& shared() {
    static VirtualDisplay display;
    return display;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  bool tried_ = false;
  Result result_ = Result::failed;
  std::string why_;
};

}  // namespace desktop_test
