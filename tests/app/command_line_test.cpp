// The global --data-dir option of the `minigolf` command, before and after each subcommand.
#include "platform/store/store.h"
#include "tests/support/temp_path.h"
#include "tests/app/command_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

using app_test::CommandRun;
using app_test::run_minigolf;

fs::path fresh_dir(const std::string& name) { return test_support::fresh_own_temp_path(name); }

// A scenario that saves a key.
fs::path probe_scenario() {
  const fs::path file = test_support::own_temp_path("data-dir-probe.scn");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // a command opens it. The second line reads the key back, which makes the scenario fail if the
  // save did not take.
  std::ofstream(file) << "pref-int probe 7\nexpect-pref-int probe 7\n";
  return file;
}

struct Subcommand {
  const char* name;
  std::string rest;   // after the subcommand
  int code;           // what a run that was let through exits with
  // False means only that the folder is not checked, not that it must stay without a save file.
  bool saves_there;   // the command keeps its saved state in the folder
};

TEST(DataDirOption, EverySubcommandTakesItBeforeOrAfter) {
  const fs::path scenario = probe_scenario();
  const Subcommand commands[] = {
      {"demo", "", 0, true},
      {"run", scenario.string(), 0, true},
      {"prefs", "set probe 7", 0, true},
      {"headless", "--seconds 0.1", 0, false},
      {"bench", "--only engine", 0, false},
      {"solve", "--check --level 1", 0, false},
      {"play", "--fresh", 3, false},  // no display
  };
  for (const Subcommand& c : commands) {
    for (const bool after : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (after ? ": after" : ": before"));
      const fs::path dir = fresh_dir(std::string("data-dir-") + c.name + (after ? "-after" : "-before"));
      const std::string option = "--data-dir " + dir.string();
      const std::string args = after ? std::string(c.name) + " " + c.rest + " " + option
                                     : option + " " + c.name + " " + c.rest;
      const CommandRun r = run_minigolf(args);
      EXPECT_EQ(r.code, c.code) << args << "\n" << r.out;
      EXPECT_EQ(r.out.find("not expected"), std::string::npos) << r.out;
      if (c.saves_there) {
        EXPECT_TRUE(fs::exists(dir / platform::Store::kFileName)) << args << "\n" << r.out;
      }
    }
  }
}

// Gives the option once before and once after the command. Both folders must stay without a save
// file, which shows that neither the first nor the last one was quietly chosen.
TEST(DataDirOption, TwoFoldersAreRefusedBeforeAnythingRuns) {
  const fs::path first = fresh_dir("data-dir-first");
  const fs::path second = fresh_dir("data-dir-second");
  for (const std::string& command : {std::string("prefs set probe 7"), std::string("demo"),
                                     "run " + probe_scenario().string()}) {
    SCOPED_TRACE(command);
    const CommandRun r =
        run_minigolf("--data-dir " + first.string() + " " + command + " --data-dir " + second.string());
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("--data-dir"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(first / platform::Store::kFileName));
    EXPECT_FALSE(fs::exists(second / platform::Store::kFileName));
  }
}

// The global --services option: another settings file for the simulated services.
TEST(ServicesOption, AGoodFileIsTakenBeforeOrAfterAndABadOneIsRefusedWithItsMessage) {
  const fs::path dir = fresh_dir("services-option");
  fs::create_directories(dir);
  std::ofstream(dir / "good.json") << R"({"ad_mediation": {"default": {"fill": false}}})";
  std::ofstream(dir / "bad.json") << R"({"remote_settings": {"latency": -1}})";
  const std::string scenario = probe_scenario().string();
  for (const std::string& args : {"--services " + (dir / "good.json").string() + " run " + scenario,
                                  "run " + scenario + " --services " + (dir / "good.json").string()}) {
    SCOPED_TRACE(args);
    const CommandRun r = run_minigolf(args);
    EXPECT_EQ(r.code, 0) << r.out;
  }
  for (const std::string& args : {"--services " + (dir / "bad.json").string() + " run " + scenario,
                                  "headless --seconds 0.1 --services " + (dir / "bad.json").string(),
                                  "--services " + (dir / "missing.json").string() + " demo"}) {
    SCOPED_TRACE(args);
    const CommandRun r = run_minigolf(args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(dir.string()), std::string::npos) << r.out;
  }
  const CommandRun bad = run_minigolf("--services " + (dir / "bad.json").string() + " run " + scenario);
  EXPECT_NE(bad.out.find("\"remote_settings\": \"latency\": expected a number from 0 to 60, found -1"), std::string::npos)
      << bad.out;
}

// Input that would otherwise run as something else than asked, or as nothing, is refused before
// anything runs, with exit code 2 and a message saying what was wrong.
TEST(RefusedInput, ExitsTwoWithAMessageSayingWhatIsWrong) {
  const fs::path dir = fresh_dir("refused-input");
  fs::create_directories(dir);
  std::ofstream(dir / "empty.scn");
  std::ofstream(dir / "nul.scn", std::ios::binary) << std::string("launch\nwa\0it 1\n", 15);
  const std::string data = "--data-dir " + (dir / "data").string() + " ";
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--data-dir '' prefs list", "--data-dir: expected a folder, found an empty text"},
      {"prefs list --data-dir ''", "--data-dir: expected a folder, found an empty text"},
      {"--services '' demo", "--services: expected a file, found an empty text"},
      {data + "prefs set '' 1", "KEY: expected a key, found an empty text"},
      {data + "prefs get ''", "KEY: expected a key"},
      {"headless --seconds nan", "--seconds: expected a number from 0 to 86400, found \"nan\""},
      {"headless --seconds inf", "found \"inf\""},
      {"headless --seconds -1", "found \"-1\""},
      {"soak --seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, found \"-1\""},
      {"soak --seed 18446744073709551616", "found \"18446744073709551616\""},
      {"soak --seed 1x", "found \"1x\""},
      {"soak --plays 0", "--plays: expected a whole number from 1 to 1000000, found \"0\""},
      {"bench --only bogus", "--only: no suite \"bogus\" (known: engine, physics, store, gameplay, window, menus)"},
      {"run " + (dir / "empty.scn").string(), "empty.scn:1: no commands: the script is empty"},
      {"run " + (dir / "nul.scn").string(), "nul.scn:2: a NUL byte at column 3"},
      // Read no further than the bound of the file's kind: /dev/zero never ends.
      {"run /dev/zero", "/dev/zero: larger than 1 MiB"},
      {"replay /dev/zero", "/dev/zero: larger than 64 MiB"},
      {"--services /dev/zero headless", "/dev/zero: larger than 256 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandRun r = run_minigolf(c.args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "data" / platform::Store::kFileName));
}

// A level file that cannot be read stops the commands that would reach it, naming it and the cause.
TEST(RefusedInput, ABrokenLevelFileStopsRunAndHeadlessWithItsCause) {
  const fs::path assets = fresh_dir("broken-assets");
  fs::copy(MINIGOLF_ASSETS_DIR, assets, fs::copy_options::recursive);
  std::ofstream(assets / "levels" / "level03.json", std::ios::trunc) << R"({"shotCount": "x"})";
  const std::string cause = (assets / "levels" / "level03.json").string() + ": shotCount: expected an integer";
  ::setenv("MINIGOLF_ASSETS_DIR", assets.c_str(), 1);
  for (const std::string& args : {"run " + probe_scenario().string(), std::string("headless --seconds 1")}) {
    SCOPED_TRACE(args);
    const CommandRun r = run_minigolf(args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(cause), std::string::npos) << r.out;
  }
  ::unsetenv("MINIGOLF_ASSETS_DIR");
}

}  // namespace
