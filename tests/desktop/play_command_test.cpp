// `minigolf play` as a player would start it, on a virtual X display: the first scene, the level
// list and a level in the middle of aiming are saved as screenshots and looked at; the figures
// file is written; without a display the command says how to run the game headless.
#include "tests/desktop/virtual_display.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const fs::path kHere = fs::path(__FILE__).parent_path();

struct Outcome {
  int code = -1;
  std::string output;
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The driver's own allocations (Mesa, X11, SDL) are not ours to find leaks in.
std::string sanitizer_env() {
  return "LSAN_OPTIONS=suppressions=" + quoted((kHere / "lsan.supp").string()) + " ";
}

// The command on the display named (none: no X or Wayland display in its environment at all).
Outcome run(const std::string& display, const std::string& args) {
  const std::string where = display.empty() ? "-u DISPLAY" : "DISPLAY=" + display;
  const std::string cmd = "env -u WAYLAND_DISPLAY " + where + " SDL_AUDIODRIVER=dummy " + sanitizer_env() +
                          quoted(MINIGOLF_BINARY) + " " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool ok() const { return w > 0; }
  const unsigned char* at(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * w + x)]; }
  // Share of the pixels in the rectangle (top-left origin) that pass the test.
  template <class F>
  double share(int x0, int y0, int x1, int y1, F test) const {
    std::size_t yes = 0, all = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++all) yes += test(at(x, y)) ? 1 : 0;
    return all ? static_cast<double>(yes) / static_cast<double>(all) : 0;
  }
  // Spread of brightness in the rectangle: 0 for a flat colour.
  double spread(int x0, int y0, int x1, int y1) const {
    int lo = 255, hi = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = at(x, y);
        const int v = (p[0] + p[1] + p[2]) / 3;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    return hi - lo;
  }
};

Image load(const fs::path& file) {
  Image img;
  int c = 0;
  unsigned char* data = stbi_load(file.c_str(), &img.w, &img.h, &c, 3);
  if (!data) return {};
  img.rgb.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 3);
  stbi_image_free(data);
  return img;
}

bool grass(const unsigned char* p) { return p[1] > p[0] + 25 && p[1] > p[2] + 25; }

class Play : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skip_ = display_.start_for_suite(false);  // each run names the display itself
  }

  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("minigolf-play-test-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void need_display() {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }
  std::string display() const { return display_.name(); }

  static inline desktop_test::VirtualDisplay& display_ = desktop_test::VirtualDisplay::shared();
  static inline std::string skip_;
  fs::path dir_;
};

// As a phone starts it: the first scene's mark, a green with its flag, over the title.
TEST_F(Play, OpensOnTheFirstScene) {
  need_display();
  const fs::path shot = dir_ / "first.png";
  const Outcome r = run(display(), "play --fresh --screenshot " + quoted(shot.string()) + " --after 1");
  ASSERT_EQ(r.code, 0) << r.output;
  const Image img = load(shot);
  ASSERT_TRUE(img.ok()) << r.output;
  ASSERT_EQ(img.w, 1280);
  ASSERT_EQ(img.h, 720);
  const double green = img.share(0, 0, img.w, img.h, grass);
  EXPECT_GT(green, 0.01) << "no green in the mark";
  EXPECT_LT(green, 0.2) << "the backdrop is not the first scene's";
  EXPECT_GT(img.share(600, 160, 760, 220, [](const unsigned char* p) { return p[0] > 180 && p[1] < 90; }), 0.1)
      << "no flag on the pin";
  EXPECT_GT(img.spread(440, 390, 840, 470), 100) << "the title area is flat";
}

// Twelve seconds down the road a first launch shows the privacy notice: a dark card with its
// green accept button, which the finger reaches.
TEST_F(Play, AFirstLaunchShowsThePrivacyNotice) {
  need_display();
  const fs::path script = dir_ / "notice.scn", shot = dir_ / "notice.png";
  std::ofstream(script) << "wait-until-scene splashscreen 13\nexpect-active Splash.priacypanel true\n";
  const Outcome r = run(display(), "play --fresh --screenshot " + quoted(shot.string()) + " --after 13 --scenario " +
                                   quoted(script.string()));
  ASSERT_EQ(r.code, 0) << r.output;
  const Image img = load(shot);
  ASSERT_TRUE(img.ok()) << r.output;
  const auto dark = [](const unsigned char* p) { return p[0] < 40 && p[1] < 40 && p[2] < 50; };
  EXPECT_GT(img.share(360, 330, 920, 400, dark), 0.6) << "no card behind the heading";
  EXPECT_GT(img.share(500, 555, 780, 610, grass), 0.6) << "no accept button";
  EXPECT_GT(img.spread(380, 420, 900, 490), 100) << "the notice has no text";
}

// --offline: on a later launch the splash has no network to wait for, so the main menu follows
// it at once (online it would wait four seconds more than the timeout leaves).
TEST_F(Play, OfflineALaterLaunchGoesStraightToTheMainMenu) {
  need_display();
  const fs::path script = dir_ / "offline.scn", shot = dir_ / "offline.png";
  std::ofstream(script) << "pref-int privacy 1\nwait-until-scene \"main menu\" 13\n";
  for (const bool offline : {true, false}) {
    SCOPED_TRACE(offline ? "--offline" : "online");
    const Outcome r = run(display(), std::string("play --fresh ") + (offline ? "--offline " : "") + "--screenshot " +
                                         quoted(shot.string()) + " --after 1 --scenario " + quoted(script.string()));
    EXPECT_EQ(r.code, offline ? 0 : 1) << r.output;
  }
}

TEST_F(Play, ShowsTheLevelListOfTheGameplayScene) {
  need_display();
  const fs::path script = dir_ / "list.scn", shot = dir_ / "list.png";
  std::ofstream(script) << "pref-int Levels_golf 1\nload-scene gameplay\n";
  const Outcome r = run(display(), "play --fresh --screenshot " + quoted(shot.string()) + " --after 1 --scenario " +
                                   quoted(script.string()));
  ASSERT_EQ(r.code, 0) << r.output;
  const Image img = load(shot);
  ASSERT_TRUE(img.ok()) << r.output;
  // Twenty level buttons in a grid under a title; a first launch has only the first open (green),
  // the other nineteen locked (grey). The list keeps the bottom band free for the banner it asks for.
  EXPECT_GT(img.share(215, 140, 345, 220, grass), 0.6) << "the first level is not open";
  EXPECT_LT(img.share(395, 140, 525, 220, grass), 0.01) << "the second level is open";
  EXPECT_LT(img.share(0, 0, img.w, img.h, grass), 0.05) << "more than the first level is open";
  EXPECT_GT(img.share(395, 140, 1075, 570, [](const unsigned char* p) { return p[0] > 60 && p[0] < 110; }), 0.4)
      << "no grey locked buttons";
  EXPECT_GT(img.spread(400, 40, 880, 110), 100) << "the title area is flat";
  EXPECT_GT(img.spread(200, 125, 360, 235), 100) << "the first button shows no number";
}

TEST_F(Play, ShowsALevelWhileTheBallIsAimed) {
  need_display();
  const fs::path shot = dir_ / "aim.png";
  const Outcome r = run(display(), "play --fresh --screenshot " + quoted(shot.string()) + " --after 1 --scenario " +
                                   quoted((kHere / "aim_mid_shot.scn").string()));
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("passed"), std::string::npos) << r.output;
  const Image img = load(shot);
  ASSERT_TRUE(img.ok()) << r.output;
  // The course and the lawn round it fill most of the view; sky above them (and above the HUD's
  // plate, from the eleventh row down).
  EXPECT_GT(img.share(0, 0, img.w, img.h, grass), 0.5);
  EXPECT_GT(img.share(0, 0, img.w, 10, [](const unsigned char* p) { return p[2] > p[0] + 20 && p[2] > 150; }), 0.9);
  // The HUD: "Level : 1" at the top left, drawn over the scene.
  EXPECT_GT(img.spread(10, 20, 150, 60), 80) << "the level text area is flat";
  // The aim line runs from the ball back towards the player, in the power colour.
  const double line = img.share(600, 420, 680, 490, [](const unsigned char* p) {
    return (p[0] > 170 || p[1] > 170) && p[2] < 90 && std::abs(p[0] - p[1]) > 60;
  });
  EXPECT_GT(line, 0.02) << "no aim line below the ball";
}

// A level played from the list to the complete panel in the window, its sounds reaching the mixer
// (the scenario expects them in the log): the run passes only if all of them played.
TEST_F(Play, ALevelPlayedToTheEndSoundsThroughTheMixer) {
  need_display();
  const fs::path shot = dir_ / "complete.png";
  const Outcome r = run(display(), "play --fresh --screenshot " + quoted(shot.string()) + " --after 1 --scenario " +
                                   quoted((kHere / "level1_sounds.scn").string()));
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("passed (14 commands, 6 expectations)"), std::string::npos) << r.output;
}

TEST_F(Play, AScenarioThatCannotBeCarriedOutFailsWithoutAnImage) {
  need_display();
  const fs::path script = dir_ / "bad.scn", shot = dir_ / "never.png";
  std::ofstream(script) << "click UIManager.nosuchbutton\n";
  const Outcome r = run(display(), "play --fresh --screenshot " + quoted(shot.string()) + " --after 1 --scenario " +
                                   quoted(script.string()));
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find(":1:"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(Play, WritesItsFiguresWhenAsked) {
  need_display();
  const fs::path stats = dir_ / "stats.json";
  const Outcome r = run(display(), "play --fresh --after 1 --stats " + quoted(stats.string()));
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(stats);
  ASSERT_TRUE(in.good()) << r.output;
  const auto j = nlohmann::json::parse(in);
  EXPECT_GE(j.at("frames").get<int>(), 3);
  // Held to the display's refresh (60 Hz here): frames never come faster, however fast they draw.
  EXPECT_GT(j.at("frame_ms").at("median").get<double>(), 15.0);
  EXPECT_GE(j.at("frame_ms").at("p95").get<double>(), j.at("frame_ms").at("median").get<double>());
  EXPECT_GT(j.at("first_frame_ms").get<double>(), 0.0);
  EXPECT_GT(j.at("vmrss_mib").get<double>(), 1.0);
  EXPECT_EQ(j.at("size"), nlohmann::json::array({1280, 720}));
  EXPECT_TRUE(j.contains("while_ball_rolls"));
}

// The floor the game's figures are compared with: the window alone, measured the same way.
TEST_F(Play, TheBareWindowWritesTheSameFigures) {
  need_display();
  const fs::path stats = dir_ / "bare.json";
  const Outcome r = run(display(), "play --bare --after 0.5 --stats " + quoted(stats.string()));
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("bare window"), std::string::npos) << r.output;
  std::ifstream in(stats);
  ASSERT_TRUE(in.good()) << r.output;
  const auto j = nlohmann::json::parse(in);
  EXPECT_GE(j.at("frames").get<int>(), 10);
  EXPECT_GT(j.at("frame_ms").at("median").get<double>(), 15.0);
  EXPECT_GT(j.at("vmrss_mib").get<double>(), 1.0);
  EXPECT_GT(j.at("first_frame_ms").get<double>(), 0.0);
  const Outcome refused = run(display(), "play --bare --screenshot x.png --after 1");
  EXPECT_NE(refused.code, 0) << "a bare run takes no screenshot";
  EXPECT_NE(refused.output.find("excludes"), std::string::npos) << refused.output;
}

TEST_F(Play, WithoutADisplayPointsToTheHeadlessDemo) {
  const Outcome r = run("", "play --fresh");
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("minigolf demo"), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

// Leaving from the main menu's exit confirmation closes the window and ends the process cleanly,
// with what the player chose on the way saved.
TEST_F(Play, YesOnTheExitConfirmationQuitsWithTheSavedStateKept) {
  need_display();
  const fs::path script = dir_ / "leave.scn", data = dir_ / "data";
  std::ofstream(script) << "pref-int FirstSpin 1\n"
                           "load-scene \"main menu\"\n"
                           "wait 0.3\n"
                           "click MenuManager.settingBtnClick()\n"
                           "click MenuManager.QualitySetting(0)\n"
                           "click MenuManager.saveBtn()\n"
                           "click MenuManager.exitBtnClick()\n"
                           "click MenuManager.YesExitBtn()\n";
  const auto start = std::chrono::steady_clock::now();
  const Outcome r = run(display(), "play --data-dir " + quoted(data.string()) + " --after 60 --scenario " +
                                   quoted(script.string()));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("the game quit"), std::string::npos) << r.output;
  EXPECT_LT(took, 40) << "ran on to --after instead of quitting";
  const Outcome pref = run(display(), "--data-dir " + quoted(data.string()) + " prefs get Quality");
  EXPECT_EQ(pref.output, "0\n");
}

// A phone-shaped window: the image is the size asked for; a size that is not one is refused.
TEST_F(Play, TakesTheWindowSizeAsked) {
  need_display();
  const fs::path shot = dir_ / "upright.png";
  const Outcome r = run(display(), "play --fresh --size 360x780 --screenshot " + quoted(shot.string()) + " --after 0.5");
  ASSERT_EQ(r.code, 0) << r.output;
  const Image img = load(shot);
  ASSERT_TRUE(img.ok()) << r.output;
  EXPECT_EQ(img.w, 360);
  EXPECT_EQ(img.h, 780);
  for (const char* bad : {"10x10", "1080", "1080x2340x2"}) {
    const Outcome refused = run(display(), std::string("play --fresh --size ") + bad + " --after 0.5");
    EXPECT_NE(refused.code, 0) << bad;
    EXPECT_NE(refused.output.find("WIDTHxHEIGHT"), std::string::npos) << refused.output;
  }
}

}  // namespace
