#include "platform/store/store.h"

#include "platform/device/device_actions.h"
#include "platform/device/log.h"
#include "platform/engine/object.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The stream is not checked, so a file that cannot be opened reads as an empty string. Binary mode
// keeps the bytes exact for the comparisons below.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes on return, so a store opened next sees the full
// bytes.
void write_all(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The same seed gives the same bytes on each run, so a failure can be repeated.
std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// Files in `dir` whose names start with `prefix`.
std::vector<fs::path> files_starting(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  // Directory order is unspecified. Sorting also puts "X" before "X-shm" and "X-wal", which lets
  // callers take element 0 as the database and the rest as its journals.
  std::sort(out.begin(), out.end());
  return out;
}

// A copy of a damaged store the saved-state file target found.
std::function<void(const fs::path&)> damaged(const char* name) {
  return [name](const fs::path& f) { fs::copy_file(fs::path(MINIGOLF_DAMAGED_STORES) / name, f); };
}

// Records what the player was told.
struct ToldPlayer {
  DeviceActions actions;
  DeviceActions* previous = install_device_actions(&actions);
  ~ToldPlayer() { install_device_actions(previous); }
  const std::vector<std::string>& told() const { return actions.told(); }
};

struct FullDisk {
  FullDisk() { Store::simulate_full_disk(true); }
  ~FullDisk() { Store::simulate_full_disk(false); }
};

// A second connection to the store's file, as another process would hold it.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) {
    // EXPECT, because a fatal gtest assertion cannot be used in a constructor.
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
  }
  // SQLite rolls back a transaction still open at this point, so a lock taken through this
  // connection ends with it at the latest.
  ~RawDb() { sqlite3_close(db_); }
  // A failed ASSERT leaves just this function; the test that called it goes on.
  void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

TEST(Store, KeepsTypedValuesByExactKeyAcrossReopening) {
  TempDir dir;
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct IntCase {
    const char* key;
    std::int32_t value;
  };
  // "coins" and "Coins" differ only in case and must stay two keys. The two limits and zero are
  // the values most easily lost to a narrowing or to a check for "not set".
  const std::vector<IntCase> ints = {{"coins", 300}, {"Coins", -7}, {"Levels_golf", kMax}, {"levels", kMin}, {"zero", 0}};
  struct TextCase {
    std::string key;
    std::string value;
  };
  // The explicit lengths, 10 and 3, keep the NUL bytes; built from the bare literal, the key would
  // end at "nul". The key with quotes would break any SQL made by pasting keys into a statement.
  const std::vector<TextCase> texts = {
      {"name", "Milo"},
      {"empty", ""},
      {"number text", "123"},  // a text that looks like a number stays a text
      {"SavedDatee", "3/1/2026 10:00:00 AM"},
      {"it's'); DROP TABLE saved_state; --", "quote ' and \" both"},
      {"grün", "ünïcödé ⛳"},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
  };
  {
    auto store = Store::open(dir.path());
    for (const auto& c : ints) store->set_int(c.key, c.value);
    for (const auto& c : texts) store->set_text(c.key, c.value);
    // visible at once, before any reopening
    EXPECT_EQ(store->get_int("coins"), 300);
    EXPECT_EQ(store->get_int("Coins"), -7);
    EXPECT_TRUE(store->all_saved());
  }
  auto store = Store::open(dir.path());
  EXPECT_EQ(store->file(), dir.path() / "saved_state.db");
  for (const auto& c : ints) {
    // 99 is the value of no case, so a lost key shows up even for "zero", where the usual default
    // of 0 would hide it.
    EXPECT_EQ(store->get_int(c.key, 99), c.value) << c.key;
    EXPECT_EQ(store->get_text(c.key, "dflt"), "dflt") << c.key << " read as the other type";
  }
  for (const auto& c : texts) {
    EXPECT_EQ(store->get_text(c.key, "dflt"), c.value) << c.key;
    // For "number text" this proves that "123" is not converted: the default 42 comes back, not
    // 123.
    EXPECT_EQ(store->get_int(c.key, 42), 42) << c.key << " read as the other type";
    EXPECT_TRUE(store->has(c.key));
  }
  // 5 integers and 7 texts make 12 keys; fewer would mean that two keys were merged.
  EXPECT_EQ(store->keys().size(), ints.size() + texts.size());

  // Writing the other type replaces the value and its type.
  store->set_text("coins", "many");
  store->set_int("name", 5);
  // The new store is opened before the assignment lets go of the old one, so for a moment two
  // stores have the file open and the new one reads what the old one has already committed.
  store = Store::open(dir.path());
  EXPECT_EQ(store->get_int("coins", -1), -1);
  EXPECT_EQ(store->get_text("coins"), "many");
  EXPECT_EQ(store->get_int("name"), 5);
  EXPECT_EQ(store->get_text("name", "x"), "x");
  EXPECT_EQ(store->get_int("Coins"), -7);
}

TEST(Store, FreshInstallationIsEmptyAndReadsDefaults) {
  TempDir dir;
  // Neither "a" nor "b" exists yet, so opening has to create the whole path.
  const auto nested = dir / "a" / "b";
  log::clear_captured();
  auto store = Store::open(nested);
  EXPECT_TRUE(fs::is_regular_file(nested / "saved_state.db"));
  EXPECT_TRUE(store->entries().empty());
  EXPECT_FALSE(store->has("coins"));
  EXPECT_EQ(store->get_int("coins"), 0);
  EXPECT_EQ(store->get_int("Quality", 1), 1);
  EXPECT_EQ(store->get_text("name"), "");
  EXPECT_EQ(store->get_text("name", "Milo"), "Milo");
  // A null result is how find tells an absent key from one that holds 0 or an empty text.
  EXPECT_EQ(store->find("coins"), nullptr);
  EXPECT_TRUE(store->all_saved());
  EXPECT_EQ(log::count_containing("saved state"), 0u);
}

TEST(Store, DeletedKeysStayDeletedAndEntriesAreSorted) {
  TempDir dir;
  {
    auto store = Store::open(dir.path());
    store->set_int("b", 2);
    store->set_text("SavedDates", "then");
    store->set_int("a", 1);
    store->set_int("B", 3);
    store->remove("SavedDates");
    // Removing an unknown key must be harmless and must not create an entry.
    store->remove("never there");
    EXPECT_FALSE(store->has("SavedDates"));
    EXPECT_EQ(store->get_text("SavedDates", "now"), "now");
  }
  auto store = Store::open(dir.path());
  EXPECT_FALSE(store->has("SavedDates"));
  const auto entries = store->entries();
  ASSERT_EQ(entries.size(), 3u);
  // Entries come in byte order, not alphabetical order: 'B' is 66, 'a' is 97 and 'b' is 98.
  EXPECT_EQ(entries[0].key, "B");
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_EQ(entries[2].type(), StoreType::integer);
  EXPECT_EQ(std::get<std::int32_t>(entries[2].value), 2);
  store->set_text("t", "x");
  ASSERT_NE(store->find("t"), nullptr);
  // An entry put together by hand reports the same type, since the type follows from the value it
  // holds.
  EXPECT_EQ(StoreEntry({"t", *store->find("t")}).type(), StoreType::text);
}

// A child process writes a stream of changes and reports each one after its call returned; it is
// killed part-way. Every reported change must be in the reopened store, and the file must be sound.
TEST(Store, ProcessKilledMidStreamLosesNoReturnedWrite) {
  // The counts place the kill right after the first report, early in the stream and well into it.
  for (const int kill_after : {1, 150, 1500}) {
    SCOPED_TRACE(kill_after);
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each side closes the pipe end it does not use. The parent's close of the write end matters
      // most: while any copy stays open, its read loop would never see the end of the stream.
      close(fds[0]);
      auto store = Store::open(dir.path());
      // Far more steps than can be done before the kill, so the child does not finish by itself.
      for (std::int32_t i = 0; i < 10'000'000; ++i) {
        store->set_int("counter", i);
        // Step i writes text "t<i>" when i is a multiple of 3 and integer "k<i>" otherwise, so
        // each step leaves a key of its own to look for.
        if (i % 3 == 0) store->set_text("t" + std::to_string(i), "text " + std::to_string(i));
        else store->set_int("k" + std::to_string(i), i);
        // Step 4 deletes "k2" and step 9 deletes "k7". Step 14 names "k12", which was never
        // written because 12 is a multiple of 3.
        if (i % 5 == 4) store->remove("k" + std::to_string(i - 2));
        // The report goes out after every store call of the step has returned. A pipe write this
        // small is atomic, so the parent reads whole numbers. _exit skips destructors and exit
        // handlers, which in a forked child would belong to the test runner.
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
      }
      _exit(0);
    }
    close(fds[1]);
    std::vector<std::int32_t> reported;
    std::int32_t i = 0;
    bool killed = false;
    // Reading goes on after the kill to drain the reports still in the pipe, since the child may
    // have run ahead of the parent. The loop ends when the child's death closes the last write
    // end.
    while (read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) {
      reported.push_back(i);
      if (!killed && static_cast<int>(reported.size()) >= kill_after) {
        kill(child, SIGKILL);
        killed = true;
      }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before it was killed";
    ASSERT_GE(static_cast<int>(reported.size()), kill_after);

    log::clear_captured();
    auto store = Store::open(dir.path());
    EXPECT_EQ(log::count_containing("saved state", log::Level::error), 0u);
    EXPECT_TRUE(files_starting(dir.path(), "saved_state.db.corrupt").empty());
    const std::int32_t last = reported.back();
    // the write after the last report may or may not have committed; nothing before it may be lost
    const std::int32_t counter = store->get_int("counter", -1);
    // The counter is the first write of a step, so a kill between that write and the report leaves
    // it one ahead of the last report.
    EXPECT_TRUE(counter == last || counter == last + 1) << counter << " vs " << last;
    int missing = 0;
    // A deletion at step last + 1 may or may not have happened, so that key is not checked. For
    // "k7", deleted at step 9: with last = 10 it must be gone, with last = 8 either is fine, and
    // with last = 7 it must still hold 7. Each check adds 1 when it fails.
    for (const std::int32_t n : reported) {
      const std::int32_t remover = n + 2;  // the step that deletes "k<n>", when it is one that deletes
      const bool removed = remover % 5 == 4;
      if (n % 3 == 0) missing += store->get_text("t" + std::to_string(n)) != "text " + std::to_string(n);
      else if (removed && remover <= last) missing += store->has("k" + std::to_string(n));
      else if (!removed || remover > last + 1) missing += store->get_int("k" + std::to_string(n), -1) != n;
    }
    EXPECT_EQ(missing, 0);
    store->set_int("after", 1);
    EXPECT_TRUE(store->all_saved());
  }
}

TEST(Store, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> spoil;
  };
  const std::vector<Case> cases = {
      {"random bytes", [](const fs::path& f) { write_all(f, random_bytes(8192, 1)); }},
      {"a text file", [](const fs::path& f) { write_all(f, "coins=300\nLevels_golf=1\n"); }},
      {"a damaged store with a stray journal",
       [](const fs::path& f) {
         {
           auto store = Store::open(f.parent_path());
           for (int i = 0; i < 400; ++i) store->set_text("key" + std::to_string(i), std::string(40, 'v'));
         }
         auto bytes = read_all(f);
         ASSERT_GT(bytes.size(), 8192u);
         // keep the file header, garble the schema page and the table's first page
         const auto noise = random_bytes(8192 - 100, 2);
         bytes.replace(100, noise.size(), noise);
         write_all(f, bytes);
         write_all(fs::path(f.string() + "-wal"), random_bytes(5000, 3));
       }},
      {"a store whose header names a schema format no reader knows",
       [](const fs::path& f) {
         Store::open(f.parent_path())->set_int("coins", 300);
         auto bytes = read_all(f);
         bytes.replace(18, 2, "\x01\x01");          // a rollback journal, so opening makes no WAL files
         bytes.replace(44, 4, "\x3f\x3f\x3f\x3f");  // the schema format number
         write_all(f, bytes);
       }},
      {"a database laid out differently",
       [](const fs::path& f) {
         RawDb db(f);
         db.exec("CREATE TABLE saved_state (name TEXT, number INTEGER)");
         db.exec("INSERT INTO saved_state VALUES ('coins', 5)");
       }},
      {"a table whose trigger refuses writes",
       [](const fs::path& f) {
         RawDb db(f);
         db.exec("CREATE TABLE saved_state (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
         db.exec("INSERT INTO saved_state VALUES ('coins', 5)");
         db.exec("CREATE TRIGGER no BEFORE INSERT ON saved_state BEGIN SELECT RAISE(ABORT, 'no'); END");
       }},
      // Found by the saved-state file target: each passes quick_check or opens without a word.
      {"rows out of key order", damaged("rows_out_of_key_order.db")},
      {"a broken key index", damaged("broken_key_index.db")},
      {"a header that makes SQLite open it read-only", damaged("read_only_header.db")},
      {"a 1-byte file", damaged("one_byte.db")},
      {"an empty file", [](const fs::path& f) { write_all(f, ""); }},
  };
  const std::regex aside_name(R"(saved_state\.db\.corrupt-\d{8}T\d{6}(-\d+)?)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "saved_state.db";
    c.spoil(file);
    const auto spoiled = read_all(file);
    const bool had_wal = fs::exists(file.string() + "-wal");
    const auto wal = had_wal ? read_all(file.string() + "-wal") : std::string();

    log::clear_captured();
    auto store = Store::open(dir.path());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_TRUE(store->all_saved());

    // the file, and its journal files (which go with it so they are never replayed into the new one)
    const auto aside = files_starting(dir.path(), "saved_state.db.corrupt");
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(), aside_name)) << aside[0];
    EXPECT_TRUE(read_all(aside[0]) == spoiled) << "the file moved aside is not the file as it was";
    for (std::size_t i = 1; i < aside.size(); ++i)
      EXPECT_TRUE(aside[i] == aside[0].string() + "-wal" || aside[i] == aside[0].string() + "-shm") << aside[i];
    const fs::path aside_wal = aside[0].string() + "-wal";
    if (had_wal) {
      EXPECT_TRUE(read_all(aside_wal) == wal) << "the journal moved aside changed";
    } else if (fs::exists(aside_wal)) {
      EXPECT_EQ(fs::file_size(aside_wal), 0u) << "a journal made while looking holds something";
    }
    bool named_both = false;
    for (const auto& e : log::captured())
      named_both |= e.level == log::Level::error && e.text.find(file.string()) != std::string::npos &&
                    e.text.find(aside[0].string()) != std::string::npos;
    EXPECT_TRUE(named_both) << "no error naming " << file << " and " << aside[0];
    // and the player is told, through the notice the start-up shows
    EXPECT_NE(store->startup_notice().find("set aside as " + aside[0].string()), std::string::npos)
        << store->startup_notice();
    EXPECT_FALSE(store->refused());

    store->set_int("coins", 300);
    store = Store::open(dir.path());
    EXPECT_EQ(store->get_int("coins"), 300);
    EXPECT_EQ(files_starting(dir.path(), "saved_state.db.corrupt").size(), aside.size());
  }
}

TEST(Store, MovingAsideNeverReplacesAnEarlierCopy) {
  TempDir dir;
  const auto file = dir / "saved_state.db";
  // Earlier copies under every name the next few seconds could give.
  std::vector<std::pair<fs::path, std::string>> earlier;
  const std::time_t now = std::time(nullptr);
  // Five stamps, from one second ago to three seconds ahead, so the plain name is already taken
  // even if the clock ticks during the test.
  for (std::time_t t = now - 1; t <= now + 3; ++t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &tm);
    const fs::path p = file.string() + ".corrupt-" + stamp;
    // Each copy has its own text, so an overwritten one is noticed below.
    earlier.emplace_back(p, std::string("earlier ") + stamp);
    write_all(p, earlier.back().second);
  }
  for (int round = 0; round < 2; ++round) {
    // In the second round this replaces the healthy database that the first round left, so a
    // second move is forced, possibly within the same second.
    write_all(file, "round " + std::to_string(round));
    auto store = Store::open(dir.path());
    EXPECT_TRUE(store->all_saved());
  }
  for (const auto& [p, text] : earlier) EXPECT_EQ(read_all(p), text) << p;
  const auto all = files_starting(dir.path(), "saved_state.db.corrupt");
  // 5 earlier copies and 2 new ones make 7; a lower count would mean that a move replaced a file.
  ASSERT_EQ(all.size(), earlier.size() + 2);
  std::set<std::string> contents;
  for (const auto& p : all) contents.insert(read_all(p));
  EXPECT_TRUE(contents.count("round 0"));
  EXPECT_TRUE(contents.count("round 1"));
}

TEST(Store, FolderThatCannotHoldTheFileKeepsTheRunInMemory) {
  struct Case {
    const char* name;
    std::function<fs::path(const TempDir&)> make;
    bool needs_permissions;  // chmod does not stop root
  };
  const std::vector<Case> cases = {
      {"below a regular file",
       [](const TempDir& t) {
         // A folder cannot be made under a regular file, whoever runs the test, so this case works
         // for root as well.
         write_all(t / "plain", "x");
         return t / "plain" / "data";
       },
       false},
      {"a read-only folder",
       [](const TempDir& t) {
         fs::create_directories(t / "ro");
         // The search permission stays, so the check for the file's absence can still look inside
         // the folder.
         fs::permissions(t / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return t / "ro";
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_permissions && geteuid() == 0) continue;  // covered by the case above when root
    TempDir tmp;
    const auto dir = c.make(tmp);
    log::clear_captured();
    auto store = Store::open(dir);
    EXPECT_FALSE(store->all_saved());
    EXPECT_FALSE(fs::exists(dir / "saved_state.db"));
    // These 300 calls must add no messages: the counts below allow a single error for the whole
    // run, and it has to name the folder.
    for (int i = 0; i < 100; ++i) {
      store->set_int("coins", i);
      store->set_text("name", "n" + std::to_string(i));
      store->remove("gone");
    }
    EXPECT_EQ(store->get_int("coins"), 99);
    EXPECT_EQ(store->get_text("name"), "n99");
    EXPECT_EQ(log::count_containing("saved state", log::Level::error), 1u);
    EXPECT_EQ(log::count_containing(dir.string(), log::Level::error), 1u);
  }
}

// Another connection holds the write lock: our writes fail with a real SQLite error.
TEST(Store, FailedWritesAreLoggedOncePerKindAndSavedWhenWritingWorksAgain) {
  TempDir dir;
  const auto file = dir / "saved_state.db";
  auto store = Store::open(dir.path());
  store->set_int("coins", 1);
  store->set_int("Levels_golf", 1);
  {
    RawDb other(file);
    // IMMEDIATE takes the write lock at once instead of at the first write, so the store's next
    // write already meets it.
    other.exec("BEGIN IMMEDIATE");
    log::clear_captured();
    // Four failed writes, three here and one for the text, must give one "cannot write" message,
    // while memory keeps taking the new values.
    for (int i = 2; i <= 4; ++i) store->set_int("coins", i);
    store->set_text("name", "Milo");
    store->remove("Levels_golf");
    store->remove("Levels_golf");
    EXPECT_FALSE(store->all_saved());
    EXPECT_EQ(store->get_int("coins"), 4);
    EXPECT_EQ(store->get_text("name"), "Milo");
    EXPECT_FALSE(store->has("Levels_golf"));
    EXPECT_EQ(log::count_containing("saved state: cannot write", log::Level::error), 1u);
    EXPECT_EQ(log::count_containing("saved state: cannot delete", log::Level::error), 1u);
    EXPECT_EQ(log::count_containing("saved state", log::Level::error), 2u);
    // what the file holds is still the state before the lock
    EXPECT_EQ(Store::open(dir.path())->get_int("coins"), 1);
    other.exec("ROLLBACK");
  }
  store->set_int("spinonce", 1);  // the first write that works carries the earlier ones
  EXPECT_TRUE(store->all_saved());
  auto again = Store::open(dir.path());
  EXPECT_EQ(again->get_int("coins"), 4);
  EXPECT_EQ(again->get_text("name"), "Milo");
  // The pending deletion was carried along as well, not just the pending values.
  EXPECT_FALSE(again->has("Levels_golf"));
  EXPECT_EQ(again->get_int("spinonce"), 1);
}

// The web build copies the store's folder out to the browser's storage whenever this count grows.
TEST(Store, CountsTheWritesThatReachTheFileAndNoOthers) {
  TempDir dir;
  auto store = Store::open(dir.path());
  EXPECT_EQ(store->commits(), 0u);
  store->set_int("coins", 1);
  store->set_text("name", "Milo");
  store->remove("name");
  EXPECT_EQ(store->commits(), 3u);
  {
    RawDb other(dir / "saved_state.db");
    other.exec("BEGIN IMMEDIATE");
    store->set_int("coins", 2);
    EXPECT_EQ(store->commits(), 3u);
    other.exec("ROLLBACK");
  }
  store->set_int("coins", 3);
  EXPECT_EQ(store->commits(), 4u);
  // Installed into an engine, the engine's store carries the count on.
  Engine engine;
  Store& installed = Store::install(engine, std::move(store));
  EXPECT_EQ(installed.commits(), 4u);
  installed.set_int("coins", 4);
  EXPECT_EQ(installed.commits(), 5u);

  auto memory = Store::in_memory();
  memory->set_int("coins", 1);
  EXPECT_EQ(memory->commits(), 0u);
}

// A lock held by someone else longer than the busy wait is reported, never swallowed.
TEST(Store, ChangesThatNeverReachTheFileAreReportedAtClose) {
  TempDir dir;
  auto store = Store::open(dir.path());
  RawDb other(dir / "saved_state.db");
  other.exec("BEGIN IMMEDIATE");
  store->set_int("coins", 5);
  ASSERT_TRUE(store->trouble());
  EXPECT_EQ(store->trouble()->cause, "the saved state is locked by another process");
  Store::take_never_saved();
  log::clear_captured();
  store.reset();
  EXPECT_EQ(log::count_containing("1 change(s) never reached", log::Level::error), 1u);
  const auto lost = Store::take_never_saved();
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_NE(lost[0].find((dir / "saved_state.db").string()), std::string::npos) << lost[0];
  EXPECT_NE(lost[0].find("locked by another process"), std::string::npos) << lost[0];
  EXPECT_TRUE(Store::take_never_saved().empty());
  other.exec("ROLLBACK");
}

// The device fills up during play: nothing is lost that the game showed, the player is told once,
// and again when saving works, and the file then holds every change.
TEST(Store, FullDiskKeepsChangesInMemoryTellsThePlayerOnceAndSavesThemLater) {
  TempDir dir;
  ToldPlayer player;
  auto store = Store::open(dir.path());
  store->set_int("coins", 50);
  store->set_text("name", "Milo");
  {
    FullDisk full;
    for (int coins = 100; coins <= 6120; coins += 10) {
      store->set_int("coins", coins);
      store->end_frame();
    }
    store->set_int("Levels_golf", 20);
    store->remove("name");
    EXPECT_FALSE(store->all_saved());
    ASSERT_TRUE(store->trouble());
    EXPECT_EQ(store->trouble()->cause, "the device is out of space");
    EXPECT_GT(store->trouble()->since, 0);
    EXPECT_EQ(store->problem().rfind("the device is out of space", 0), 0u) << store->problem();
    EXPECT_EQ(store->get_int("coins"), 6120);
    EXPECT_EQ(player.told(), (std::vector<std::string>{"Your progress could not be saved: the device is out of space"}));
    EXPECT_FALSE(store->retry());
  }
  EXPECT_EQ(Store::open(dir.path())->get_int("coins"), 50);  // the file holds what it held
  store->end_frame();  // too soon to try again on its own
  EXPECT_FALSE(store->all_saved());
  // Either the next write carries the others, or a later frame tries them again on its own.
  for (const bool by_a_write : {true, false}) {
    SCOPED_TRACE(by_a_write ? "by a write" : "by a later frame");
    if (by_a_write) {
      store->set_int("spinonce", 1);
    } else {
      {
        FullDisk full;
        store->set_int("coins", 6121);
        store->end_frame();
      }
      store->set_retry_seconds(0);
    }
    EXPECT_EQ(store->all_saved(), by_a_write);
    store->end_frame();
    EXPECT_TRUE(store->all_saved());
    EXPECT_FALSE(store->trouble());
    store->end_frame();
    EXPECT_EQ(player.told().size(), by_a_write ? 2u : 4u);
    EXPECT_EQ(player.told().back(), "Your progress is saved again");
  }
  store.reset();
  auto again = Store::open(dir.path());
  EXPECT_EQ(again->get_int("coins"), 6121);
  EXPECT_EQ(again->get_int("Levels_golf"), 20);
  EXPECT_EQ(again->get_int("spinonce"), 1);
  EXPECT_FALSE(again->has("name"));
}

// A sound store that cannot be read at start-up is the player's progress: it is neither played
// over nor set aside.
TEST(Store, StoreThatCannotBeReadAtStartUpIsRefusedAndLeftAsItIs) {
  TempDir dir;
  const auto file = dir / "saved_state.db";
  Store::open(dir.path())->set_int("coins", 3210);
  const auto before = read_all(file);
  {
    FullDisk full;
    log::clear_captured();
    auto store = Store::open(dir.path());
    EXPECT_TRUE(store->refused());
    EXPECT_NE(store->refusal().find(file.string()), std::string::npos) << store->refusal();
    EXPECT_NE(store->refusal().find("disk I/O error"), std::string::npos) << store->refusal();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_FALSE(store->all_saved());
    EXPECT_EQ(log::count_containing("not starting over it", log::Level::error), 1u);
  }
  EXPECT_TRUE(files_starting(dir.path(), "saved_state.db.corrupt").empty());
  EXPECT_TRUE(read_all(file) == before);
  EXPECT_EQ(Store::open(dir.path())->get_int("coins"), 3210);
}

// One process owns a data folder: a second is refused, told which process has it; stores of one
// process share the folder.
TEST(Store, AnotherProcessOnTheFolderIsRefused) {
  TempDir dir;
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = Store::open(dir.path());
    store->set_int("coins", 6120);
    char c = store->all_saved() ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(3);
    if (read(done[0], &c, 1) != 1) _exit(4);  // holds the folder until told
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  {
    auto second = Store::open(dir.path());
    EXPECT_TRUE(second->refused());
    EXPECT_EQ(second->refusal(), "the data folder " + dir.path().string() +
                                     " is in use by another copy of the game (process " + std::to_string(child) + ")");
    second->set_int("coins", 2910);
    EXPECT_FALSE(second->all_saved());
  }
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);

  // Free again once the other process ended; two stores here share it.
  auto first = Store::open(dir.path());
  auto second = Store::open(dir.path());
  EXPECT_FALSE(first->refused());
  EXPECT_FALSE(second->refused());
  EXPECT_EQ(first->get_int("coins"), 6120);
  Store::take_never_saved();
}

// A read-only folder: what the file holds is read, nothing is saved, and that is said first.
TEST(Store, ReadOnlyFolderIsSaidAndTheRunSavesNothing) {
  TempDir tmp;
  const auto dir = tmp / "data";
  Store::open(dir)->set_int("coins", 3210);
  fs::remove(dir / Store::kLockFileName);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const auto check = [&dir] {
    ToldPlayer player;
    auto store = Store::open(dir);
    EXPECT_EQ(store->startup_notice(), "Your progress will not be saved: the data folder " + dir.string() + " is read-only");
    EXPECT_FALSE(store->refused());
    EXPECT_EQ(store->get_int("coins"), 3210);
    store->end_frame();
    EXPECT_EQ(player.told(), std::vector<std::string>{store->startup_notice()});
    store->set_int("coins", 3300);
    EXPECT_EQ(store->get_int("coins"), 3300);
    EXPECT_FALSE(store->all_saved());
    Store::take_never_saved();
    store.reset();
    const auto lost = Store::take_never_saved();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].find("the data folder is read-only"), std::string::npos) << lost[0];
  };
  if (geteuid() != 0) {
    check();
  } else {
    // chmod does not stop root: the check runs as nobody, in a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setuid(65534) != 0) _exit(5);
      check();
      _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check as nobody failed";
  }
  EXPECT_EQ(Store::open(dir)->get_int("coins"), 3210);
}

// The log stays small however many writes there are, and is emptied at a quiet moment.
TEST(Store, TheLogStaysWithinItsLimit) {
  TempDir dir;
  const fs::path wal = dir / "saved_state.db-wal";
  auto store = Store::open(dir.path());
  std::uintmax_t largest = 0;
  for (int i = 0; i < 3000; ++i) {
    store->set_int("coins", i);
    if (i % 7 == 0) store->set_text("SavedDatee", "3/1/2026 4:05:" + std::to_string(i % 60) + " PM");
    if (fs::exists(wal)) largest = std::max(largest, fs::file_size(wal));
  }
  EXPECT_GT(largest, 0u);
  // 32 pages of 4 KiB and their headers before SQLite folds the log in and cuts it back
  EXPECT_LE(largest, static_cast<std::uintmax_t>(Store::kJournalLimitBytes) + 8192) << largest;
  store->end_frame();  // straight after a write: not a quiet moment
  EXPECT_GT(fs::file_size(wal), 0u);
  std::this_thread::sleep_for(std::chrono::duration<double>(Store::kQuietSeconds + 0.1));
  store->end_frame();
  EXPECT_EQ(fs::file_size(wal), 0u);
  store->set_int("coins", 1);
  store.reset();
  EXPECT_FALSE(fs::exists(wal) && fs::file_size(wal) > 0);
  EXPECT_EQ(Store::open(dir.path())->get_int("coins"), 1);
}

TEST(Store, ValuesOfOtherTypesInTheFileAreIgnored) {
  TempDir dir;
  Store::open(dir.path())->set_int("coins", 10);
  {
    RawDb db(dir / "saved_state.db");
    // 4294967296 is too large for 32 bits and -2147483649 is one below the smallest 32-bit
    // integer, while 2147483647 is the largest and must be kept.
    db.exec("INSERT INTO saved_state VALUES ('real', 1.5), ('blob', x'0102'), ('big', 4294967296), "
            "('small', -2147483649), ('max', 2147483647)");
  }
  log::clear_captured();
  auto store = Store::open(dir.path());
  EXPECT_EQ(store->keys(), (std::vector<std::string>{"coins", "max"}));
  EXPECT_EQ(store->get_int("max"), std::numeric_limits<std::int32_t>::max());
  for (const char* key : {"real", "blob", "big", "small"}) {
    EXPECT_EQ(log::count_containing(std::string("ignoring \"") + key + "\"", log::Level::warning), 1u) << key;
    // An ignored row reads like an absent key, so the caller's default comes back.
    EXPECT_EQ(store->get_int(key, -3), -3);
  }
  store->set_int("big", 7);  // a write replaces the bad row
  EXPECT_EQ(Store::open(dir.path())->get_int("big"), 7);
}

TEST(Store, AnEnginesStoreIsInMemoryUntilOneIsInstalled) {
  TempDir dir;
  Engine e;
  Store& store = Store::of(e);
  store.set_int("coins", 3);
  EXPECT_TRUE(store.file().empty());
  // With no file behind the store, a change counts as not saved.
  EXPECT_FALSE(store.all_saved());
  EXPECT_EQ(&Store::of(e), &store);

  // The same object takes the file's values, so a reference held from before still works.
  EXPECT_EQ(&Store::open(e, dir.path()), &store);
  EXPECT_EQ(store.file(), dir.path() / Store::kFileName);
  EXPECT_FALSE(store.has("coins"));  // the in-memory values went with the store they were in
  store.set_int("coins", 4);
  EXPECT_TRUE(store.all_saved());
  EXPECT_EQ(Store::open(dir.path())->get_int("coins"), 4);

  // Replaced in turn, the file-backed store lets go of its file.
  Store::install(e, nullptr);
  EXPECT_TRUE(store.file().empty());
  EXPECT_FALSE(store.has("coins"));
  Engine other;
  EXPECT_FALSE(Store::of(other).has("coins"));
}

// Saves on the way out, as game components do.
class SavesOnDestroy : public Component {
 public:
  // Looks the store up at the moment of destruction, so it depends on the engine still having it
  // then.
  void on_destroy() override { Store::of(engine()).set_int("saved_on_exit", 1); }
};

TEST(Store, HooksRunWhileTheEngineShutsDownStillReachItsStore) {
  TempDir dir;
  {
    // The engine goes at the end of this block with the object still alive. Its hook must run
    // before the store is let go, or "saved_on_exit" would be missing from the file.
    Engine e;
    Store::open(e, dir.path()).set_int("coins", 7);
    e.create_object("saver").add_component<SavesOnDestroy>();
  }
  auto again = Store::open(dir.path());
  EXPECT_EQ(again->get_int("coins"), 7);
  EXPECT_EQ(again->get_int("saved_on_exit"), 1);
}
