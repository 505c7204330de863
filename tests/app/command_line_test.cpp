// The global --data-dir option of the `minigolf` command, before and after each subcommand.
#include "platform/store/store.h"
#include "tests/support/temp_path.h"
#include "tests/app/command_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

using app_test::CommandRun;
using app_test::run_minigolf;

// Leaves the folder absent, not empty: remove_all accepts a path that does not exist, and nothing
// creates it again. A save file found there later was therefore written by the command under test,
// and a test that puts its own files in must create the folder first.
fs::path fresh_dir(const std::string& name) {
  const fs::path dir = test_support::own_temp_path(name);
  fs::remove_all(dir);
  return dir;
}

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
      {"bench", "--only no-such-suite", 0, false},
      {"solve", "--check --level 1", 0, false},
      {"play", "--fresh", 3, false},  // no display
  };
  // Seven commands in two orders make fourteen separate runs.
  for (const Subcommand& c : commands) {
    for (const bool after : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (after ? ": after" : ": before"));
      // The name carries both command and position, as in data-dir-run-after, so a file saved by
      // one run cannot satisfy the check of another.
      const fs::path dir = fresh_dir(std::string("data-dir-") + c.name + (after ? "-after" : "-before"));
      const std::string option = "--data-dir " + dir.string();
      // For prefs the two forms are "prefs set probe 7 --data-dir DIR" and "--data-dir DIR prefs
      // set probe 7". An empty rest only leaves an extra blank, which the shell drops.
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
  // Needed because fresh_dir leaves no folder, and an ofstream does not create one: both writes
  // below would fail without a sound.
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
  // Three refusals: a bad value given before the command, the same one given after it, and a file
  // that does not exist. All must exit with 2, unlike a scenario that ran and failed.
  for (const std::string& args : {"--services " + (dir / "bad.json").string() + " run " + scenario,
                                  "headless --seconds 0.1 --services " + (dir / "bad.json").string(),
                                  "--services " + (dir / "missing.json").string() + " demo"}) {
    SCOPED_TRACE(args);
    const CommandRun r = run_minigolf(args);
    EXPECT_EQ(r.code, 2) << r.out;
    // Both paths lie under this folder, so one search shows that the message names the file in all
    // three cases.
    EXPECT_NE(r.out.find(dir.string()), std::string::npos) << r.out;
  }
  // Run apart from the loop because the exact text belongs to bad.json alone; missing.json fails
  // for another reason.
  const CommandRun bad = run_minigolf("--services " + (dir / "bad.json").string() + " run " + scenario);
  EXPECT_NE(bad.out.find("\"remote_settings\": \"latency\": expected a number of 0 or more, found -1"), std::string::npos)
      << bad.out;
}

}  // namespace
