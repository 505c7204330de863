// The desktop's device actions without a display: which addresses go to the browser and how the
// launcher is started (a fake one on PATH stands in for it), quitting, the share text, the
// notice's lifetime and the window size option.
#include "platform/desktop/window/desktop_device_actions.h"
#include "platform/desktop/window/front_end.h"
#include "platform/desktop/window/gl_window.h"
#include "platform/desktop/ui_paint/screen_notice.h"
#include "platform/device/log.h"
#include "platform/engine/headless.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

using namespace platform;
using namespace platform::desktop;

namespace {

namespace fs = std::filesystem;

TEST(BrowsableUrl, OnlyHttpAndHttpsPagesWithAHostAndNothingALauncherCouldMisread) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://minigolf.example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a?b=1&c=$(reboot);d|e", true},  // odd but harmless: no shell sees it
      {"https://", false},
      {"https:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@example.com", false},
      {"--help", false},
      {"ftp://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--version", false},
      {"https://example.com/\x7f", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(browsable_url(c.url), c.ok) << c.url;
}

TEST(ClipboardText, SubjectThenLinkOnItsOwnLine) {
  EXPECT_EQ(clipboard_text("golf game", "https://x.example/g"), "golf game\nhttps://x.example/g");
  EXPECT_EQ(clipboard_text("", "https://x.example/g"), "https://x.example/g");
  EXPECT_EQ(clipboard_text("golf game", ""), "golf game");
  EXPECT_EQ(clipboard_text("Play", "Play golf: https://x.example/g"), "Play golf: https://x.example/g")
      << "a text that starts with the subject already says it";
}

struct Actions : testing::Test {
  HeadlessRuntime rt;
  FrontEnd front_end{rt.engine()};
  std::vector<std::vector<std::string>> spawned;
  int spawn_error = 0;
  DesktopDeviceActions actions{front_end, [this](const std::vector<std::string>& argv, int* error) -> pid_t {
                                 spawned.push_back(argv);
                                 if (spawn_error) {
                                   *error = spawn_error;
                                   return -1;
                                 }
                                 return 999999;  // no such child: reaping forgets it
                               }};
  void SetUp() override { log::clear_captured(); }
};

TEST_F(Actions, APageGoesToTheLauncherAsOneArgument) {
  actions.open_url("https://minigolf.example.com/privacy?x=1&y='2'");
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", "https://minigolf.example.com/privacy?x=1&y='2'"}));
  EXPECT_EQ(actions.opened_urls().size(), 1u);

  actions.open_url("https://minigolf.example.com/privacy?x=1;rm -rf");  // a space: refused before any launcher
  actions.open_url("file:///etc/passwd");
  EXPECT_EQ(spawned.size(), 1u);
  EXPECT_EQ(log::count_containing("only http and https", log::Level::error), 2u);
  EXPECT_EQ(actions.opened_urls().size(), 1u);
}

TEST_F(Actions, AMissingLauncherIsNamedWithItsPackageAndTheGameGoesOn) {
  spawn_error = ENOENT;
  actions.open_url("https://example.com/");
  EXPECT_EQ(log::count_containing("xdg-open was not found (install the package xdg-utils)", log::Level::error), 1u);
  spawn_error = EACCES;
  actions.open_url("https://example.com/");
  EXPECT_EQ(log::count_containing("xdg-open did not start", log::Level::error), 1u);
  EXPECT_EQ(actions.running_launchers(), 0u);
}

TEST_F(Actions, QuitEndsTheWindowLoopAfterTheFrame) {
  EXPECT_FALSE(front_end.close_requested());
  actions.quit();
  EXPECT_TRUE(front_end.close_requested());
  EXPECT_EQ(actions.quit_requests(), 1);
}

// The real launcher start, with a stand-in xdg-open first on PATH that writes down its arguments.
struct FakeLauncher : testing::Test {
  fs::path dir = fs::temp_directory_path() / ("minigolf-launcher-" + std::to_string(std::random_device()()));
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";

  void SetUp() override {
    fs::create_directories(dir / "bin");
    const fs::path script = dir / "bin" / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (dir / "args").string()
                          << ".tmp\"\nmv \"" << (dir / "args").string() << ".tmp\" \"" << (dir / "args").string()
                          << "\"\n";
    chmod(script.c_str(), 0755);
    log::clear_captured();
  }
  void TearDown() override {
    setenv("PATH", old_path.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  bool wait_for(const fs::path& file) {
    for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
  }
};

TEST_F(FakeLauncher, StartsWithoutAShellAndIsReapedOnceDone) {
  setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
  HeadlessRuntime rt;
  FrontEnd front_end(rt.engine());
  DesktopDeviceActions actions(front_end);
  const std::string url = "https://example.com/a?b=$(id);c=`id`&d='1'|e>f";
  actions.open_url(url);
  ASSERT_EQ(actions.running_launchers(), 1u);
  ASSERT_TRUE(wait_for(dir / "args"));
  std::stringstream got;
  got << std::ifstream(dir / "args").rdbuf();
  EXPECT_EQ(got.str(), url + "\n") << "one argument, exactly the address: no shell read it";

  for (int i = 0; i < 500 && actions.running_launchers() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    actions.reap();
  }
  EXPECT_EQ(actions.running_launchers(), 0u);
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "no child left to collect";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(FakeLauncher, NotOnPathIsAnErrorNamingThePackage) {
  setenv("PATH", (dir / "empty").string().c_str(), 1);
  int error = 0;
  EXPECT_EQ(spawn_program(browser_argv("https://example.com/"), &error), -1);
  EXPECT_EQ(error, ENOENT);
  HeadlessRuntime rt;
  FrontEnd front_end(rt.engine());
  DesktopDeviceActions actions(front_end);
  actions.open_url("https://example.com/");
  EXPECT_EQ(log::count_containing("install the package xdg-utils", log::Level::error), 1u);
  EXPECT_EQ(actions.running_launchers(), 0u);
}

TEST(ScreenNoticeLifetime, ShownForItsTimeFadingAtTheEndAndRestartedByANewMessage) {
  ScreenNotice n;
  EXPECT_EQ(n.opacity(0), 0) << "nothing shown yet";
  n.show("Link copied to the clipboard", 10);
  EXPECT_EQ(n.opacity(10), 1);
  EXPECT_EQ(n.opacity(12.1), 1);
  EXPECT_NEAR(n.opacity(12.35), 0.5, 1e-3);
  EXPECT_EQ(n.opacity(12.5), 0);
  EXPECT_FALSE(n.showing(20));
  n.show("again", 20);
  EXPECT_TRUE(n.showing(22));
  EXPECT_EQ(n.text(), "again");
  EXPECT_EQ(n.opacity(5), 1) << "a clock that went back shows it from the start";
}

// What the player is told (saving stopped working) stays up long enough to read, and is recorded.
TEST(ScreenNoticeLifetime, WhatThePlayerIsToldStaysLonger) {
  HeadlessRuntime rt;
  FrontEnd front_end(rt.engine());
  DesktopDeviceActions actions(front_end);
  actions.tell_player("Your progress could not be saved: the device is out of space");
  EXPECT_EQ(actions.told(), std::vector<std::string>{"Your progress could not be saved: the device is out of space"});
  const ScreenNotice& n = front_end.notice();
  EXPECT_EQ(n.text(), "Your progress could not be saved: the device is out of space");
  const double now = rt.engine().time().unscaled_time();
  EXPECT_EQ(n.opacity(now + ScreenNotice::kShownSeconds + 1), 1);
  EXPECT_GT(n.opacity(now + DesktopDeviceActions::kToldSeconds - 0.1), 0);
  EXPECT_EQ(n.opacity(now + DesktopDeviceActions::kToldSeconds), 0);
}

TEST(WindowSize, WidthByHeightWithinLimits) {
  EXPECT_EQ(parse_window_size("1080x2340"), std::make_optional(std::pair{1080, 2340}));
  EXPECT_EQ(parse_window_size("1280X720"), std::make_optional(std::pair{1280, 720}));
  EXPECT_EQ(parse_window_size("120x8192"), std::make_optional(std::pair{120, 8192}));
  for (const char* bad : {"", "1080", "x720", "1080x", "119x720", "1280x8193", "-1x720", "10 80x720", "1080x720x3",
                          "0x0", "99999999999x1", "1080*2340"})
    EXPECT_FALSE(parse_window_size(bad).has_value()) << bad;
}

}  // namespace
