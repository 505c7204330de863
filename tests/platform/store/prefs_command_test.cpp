// `minigolf prefs`, run as a separate process on a data folder of its own.
#include "platform/store/store.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The exit code stays -1 when the process cannot be started or does not exit normally, so a crash
// never passes for an expected 0 or 1.
struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Reads in binary so that the comparison sees the exact bytes; a file that cannot be opened gives
// an empty text.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PrefsCommand : public ::testing::Test {
 protected:
  // Runs `minigolf --data-dir DIR prefs ARGS...` with no shell in between.
  Outcome prefs(std::vector<std::string> args, const fs::path& data_dir = {}) {
    // An empty data_dir stands for the test's own folder, so successive calls in a test see what
    // the earlier ones stored.
    std::vector<std::string> argv = {MINIGOLF_BINARY, "--data-dir", (data_dir.empty() ? data() : data_dir).string(), "prefs"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv);
  }

  // Forks, points the child's output at two files and waits for it to end. With files in place of
  // pipes, the child cannot block on a full pipe while the parent is waiting.
  Outcome run(const std::vector<std::string>& argv) {
    const auto out_file = tmp_ / "stdout";
    const auto err_file = tmp_ / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // The child leaves through _exit so that it does not flush stream buffers or run exit
      // handlers copied from the test process.
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
      std::vector<char*> cargv;
      // execv takes pointers to non-const characters but leaves the texts alone. The pointers
      // refer to argv's own strings, which last until the call.
      for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
      // execv finds the end of the list by this null pointer.
      cargv.push_back(nullptr);
      execv(cargv[0], cargv.data());
      // Reached only if execv failed, since on success it does not return.
      _exit(127);
    }
    Outcome r;
    int status = 0;
    // The pid is tested first because waitpid with -1 would wait for any child instead of
    // reporting the failed fork.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return r;
    r.exit_code = WEXITSTATUS(status);
    // Read after the wait, when the child has finished writing.
    r.out = slurp(out_file);
    r.err = slurp(err_file);
    return r;
  }

  fs::path data() const { return tmp_ / "data"; }

  TempDir tmp_;
};

}  // namespace

TEST_F(PrefsCommand, SetsTheAdFreeFlagsForTheGameToRead) {
  for (const char* key : {"ADSUNLOCK", "banner", "RemoveAds"}) {
    const auto r = prefs({"set", key, "1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(key) + " = 1\n");
  }
  // Opened after the commands have ended, so the values must have been saved to disk by three
  // separate processes.
  auto store = Store::open(data());
  EXPECT_EQ(store->get_int("ADSUNLOCK"), 1);
  EXPECT_EQ(store->get_int("banner"), 1);
  EXPECT_EQ(store->get_int("RemoveAds"), 1);
  // Keys are case-sensitive: the upper-case spelling was stored and the lower-case one was not.
  EXPECT_FALSE(store->has("adsunlock"));
}

TEST_F(PrefsCommand, ListsSortedWithTextsQuoted) {
  {
    // The inner block closes this store before the command opens the same folder.
    auto store = Store::open(data());
    store->set_int("coins", 300);
    store->set_int("Coins", -5);
    store->set_text("name", "Milo \"the\" golfer\\");
    store->set_text("SavedDatee", "3/1/2026 10:00:00 AM");
    store->set_text("lines", "a\nb");
  }
  const auto r = prefs({"list"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Sorted by character code, so capitals come before small letters and "Coins" and "coins" are
  // two keys. Quotes, backslashes and line breaks are escaped, which keeps each entry on one line.
  EXPECT_EQ(r.out,
            "Coins = -5\n"
            "SavedDatee = \"3/1/2026 10:00:00 AM\"\n"
            "coins = 300\n"
            "lines = \"a\\nb\"\n"
            "name = \"Milo \\\"the\\\" golfer\\\\\"\n");
  // A folder that has not been used yet gives an empty list.
  EXPECT_EQ(prefs({"list"}, tmp_ / "empty").out, "");
}

TEST_F(PrefsCommand, GetsValuesAndRefusesMissingKeys) {
  ASSERT_EQ(prefs({"set", "coins", "-2147483648"}).exit_code, 0);
  ASSERT_EQ(prefs({"set", "name", "Milo", "--text"}).exit_code, 0);
  // Digits stored as a text stay a text: get prints them in quotes, and reading them as an integer
  // falls back to the default.
  ASSERT_EQ(prefs({"set", "digits", "300", "--text"}).exit_code, 0);

  EXPECT_EQ(prefs({"get", "coins"}).out, "-2147483648\n");
  EXPECT_EQ(prefs({"get", "name"}).out, "\"Milo\"\n");
  EXPECT_EQ(prefs({"get", "digits"}).out, "\"300\"\n");
  // the option may also follow the subcommand
  const auto after = run({MINIGOLF_BINARY, "prefs", "get", "coins", "--data-dir", data().string()});
  EXPECT_EQ(after.exit_code, 0) << after.err;
  EXPECT_EQ(after.out, "-2147483648\n");

  // Differs from the stored "name" in case alone, so it counts as missing.
  const auto missing = prefs({"get", "Name"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("no key \"Name\""), std::string::npos) << missing.err;

  auto store = Store::open(data());
  EXPECT_EQ(store->get_int("digits", -1), -1);  // stored as a text
  EXPECT_EQ(store->get_text("digits"), "300");
}

TEST_F(PrefsCommand, SetRefusesWhatIsNotA32BitInteger) {
  // Includes the first value beyond each limit, 2147483648 and -2147483649. A number with trailing
  // letters, a leading space or a hex prefix is refused whole, not read in part.
  for (const char* value : {"abc", "1.5", "2147483648", "-2147483649", "", "12abc", " 1", "0x10"}) {
    SCOPED_TRACE(value);
    const auto r = prefs({"set", "coins", value});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find("not a 32-bit integer"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--text"), std::string::npos) << r.err;
    // No round has stored "coins", so an exit code of 1 shows that the key is still missing.
    EXPECT_EQ(prefs({"get", "coins"}).exit_code, 1) << "a refused value was stored";
  }
  EXPECT_EQ(prefs({"set", "coins", "2147483647"}).exit_code, 0);
  EXPECT_EQ(Store::open(data())->get_int("coins"), 2147483647);
}

TEST_F(PrefsCommand, DeletesKeys) {
  ASSERT_EQ(prefs({"set", "SavedDates", "then", "--text"}).exit_code, 0);
  ASSERT_EQ(prefs({"set", "coins", "5"}).exit_code, 0);
  const auto r = prefs({"delete", "SavedDates"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(prefs({"list"}).out, "coins = 5\n");
  // Deleting a key that is gone is an error, as with get, and not a silent success.
  const auto again = prefs({"delete", "SavedDates"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("no key \"SavedDates\""), std::string::npos) << again.err;
}

TEST_F(PrefsCommand, FailsWhenTheDataFolderCannotHoldTheStore) {
  {
    // A plain file where a parent folder is needed stops the data folder from being made, whatever
    // rights the user running the test has.
    std::ofstream(tmp_ / "plain") << "x";
  }
  const auto bad = tmp_ / "plain" / "data";
  // One writing and two reading commands, as each of them needs the store to open.
  for (const auto& args : std::vector<std::vector<std::string>>{{"set", "ADSUNLOCK", "1"}, {"list"}, {"get", "x"}}) {
    SCOPED_TRACE(args[0]);
    const auto r = prefs(args, bad);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    // The text matters for get, which also exits with 1 when a key is merely missing.
    EXPECT_NE(r.err.find("cannot use the saved state"), std::string::npos) << r.err;
  }
}
