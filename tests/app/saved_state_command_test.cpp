// The commands over a data folder whose store is in use or damaged: none ends as a success while
// the player's progress is not saved, and each says why.
#include "platform/store/store.h"
#include "tests/app/command_run.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using app_test::CommandRun;
using app_test::run_minigolf;

fs::path fresh_dir(const std::string& name) { return test_support::fresh_own_temp_path(name); }

// A scenario that saves a key and checks it reads back.
fs::path saving_scenario() {
  const fs::path file = test_support::own_temp_path("saves-a-key.scn");
  std::ofstream(file) << "pref-int coins 6120\nexpect-pref-int coins 6120\n";
  return file;
}

struct Command {
  const char* name;
  std::string args;  // after --data-dir DIR
};

std::vector<Command> playing_commands() {
  return {{"run", "run " + saving_scenario().string()},
          {"headless", "headless --seconds 2"},
          {"soak", "soak --plays 1"},
          {"demo", "demo"},
          {"prefs set", "prefs set coins 300"}};
}

}  // namespace

// Another copy of the game owns the folder (this test process, through its store): each command
// is refused before it plays, naming the folder and the process.
TEST(SavedStateCommands, AFolderInUseByAnotherCopyIsRefused) {
  const fs::path dir = fresh_dir("in-use");
  auto owner = platform::Store::open(dir);
  owner->set_int("coins", 3210);
  ASSERT_TRUE(owner->all_saved());
  const std::string named = "the data folder " + dir.string() + " is in use by another copy of the game (process " +
                            std::to_string(getpid()) + ")";
  for (const auto& c : playing_commands()) {
    SCOPED_TRACE(c.name);
    const CommandRun r = run_minigolf("--data-dir " + dir.string() + " " + c.args);
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(named), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << r.out;
  }
  owner.reset();
  EXPECT_EQ(platform::Store::open(dir)->get_int("coins"), 3210);
}

// A lock on the file held longer than the store waits (a tool outside the game): the changes stay
// in memory, and the command fails naming the cause instead of reporting success.
TEST(SavedStateCommands, WritesThatNeverReachTheStoreFailTheCommand) {
  const fs::path dir = fresh_dir("locked-file");
  platform::Store::open(dir)->set_int("coins", 3210);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / platform::Store::kFileName).c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (const auto& c : {Command{"run", "run " + saving_scenario().string()}, Command{"prefs set", "prefs set coins 300"}}) {
    SCOPED_TRACE(c.name);
    const CommandRun r = run_minigolf("--data-dir " + dir.string() + " " + c.args);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("locked by another process"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("passed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("coins = 300"), std::string::npos) << r.out;
  }
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(platform::Store::open(dir)->get_int("coins"), 3210);
}

// A store that passed the old open check but takes writes beside its rows: set aside with a
// message, and what `prefs set` then says it stored is what `prefs get` reads.
TEST(SavedStateCommands, ADamagedStoreIsSetAsideAndWhatIsSetReadsBack) {
  const fs::path dir = fresh_dir("damaged");
  fs::create_directories(dir);
  fs::copy_file(fs::path(MINIGOLF_DAMAGED_STORES) / "rows_out_of_key_order.db", dir / platform::Store::kFileName);
  const CommandRun set = run_minigolf("--data-dir " + dir.string() + " prefs set coins 300");
  EXPECT_EQ(set.code, 0) << set.out;
  EXPECT_NE(set.out.find("Your saved progress was damaged and has been set aside as " +
                         (dir / platform::Store::kFileName).string() + ".corrupt-"),
            std::string::npos)
      << set.out;
  EXPECT_NE(set.out.find("coins = 300"), std::string::npos) << set.out;
  const CommandRun get = run_minigolf("--data-dir " + dir.string() + " prefs get coins");
  EXPECT_EQ(get.code, 0) << get.out;
  EXPECT_EQ(get.out, "300\n");
}
