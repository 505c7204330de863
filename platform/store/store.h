#pragma once
// The saved-state store: 32-bit signed integers and texts by case-sensitive key, kept in memory for
// reads and written through to an SQLite file at once, one committed transaction per write.
//
// Durability: the file runs in WAL mode with synchronous=NORMAL. A commit is handed to the kernel
// (appended to the -wal file) before the write returns, so a killed or crashed process loses no
// write that had returned; only a power cut or kernel crash can drop the last few commits, and even
// then the file stays consistent. FULL would fsync every write, costing about ten times as much on
// the main thread for a risk a phone game does not need to cover.
//
// The log is kept small: SQLite folds it into the file every few dozen pages and cuts it back to
// kJournalLimitBytes, and the store folds it in whole and empties it after a quiet spell
// (kQuietSeconds without a write) and at close. Each folding costs a sync of the file, which is why
// a scene load does not add one: a fast headless soak loads a scene every few seconds.
//
// One process owns a data folder at a time: the store holds an exclusive lock on
// `<dir>/saved_state.lock` (which names the owner's pid) for its life; stores of one process on one
// folder share it. Another process's store on that folder is refused.
//
// Trouble is never silent and never loses what the player saw:
// - a file that is not a sound database (it fails `PRAGMA integrity_check`, SQLite would only open
//   it read-only, or it is 0 or 1 bytes long) is moved aside with a `.corrupt-YYYYMMDDTHHMMSS`
//   suffix, the store starts empty, and startup_notice() says so;
// - a file that exists but cannot be read now (a disk I/O error), or a folder another process
//   owns, makes the store refused(): the start-up must not play a fresh state over it;
// - a read-only data folder gives a store that reads what the file holds and saves nothing, and
//   startup_notice() says so;
// - a write that fails keeps the value in memory, makes trouble() say since when and why, and is
//   retried at the next write and every kRetrySeconds; the player is told once through
//   device_actions().tell_player(), and again when saving works again. Changes that never reached
//   the file at close are logged and kept for take_never_saved().
//
// Each engine has its own store (`Store::of(engine)`), so two engines in one process share no saved
// state. All calls come from the main thread.
#include "platform/engine/engine.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

using StoreValue = std::variant<std::int32_t, std::string>;

enum class StoreType { integer, text };

struct StoreEntry {
  std::string key;
  StoreValue value;
  StoreType type() const { return value.index() == 0 ? StoreType::integer : StoreType::text; }
};

// Why saving does not work at the moment.
struct SaveTrouble {
  std::string cause;      // in a player's words: "the device is out of space"
  std::string detail;     // SQLite's or the system's own message
  std::time_t since = 0;  // when the first change failed to reach the file
};

class Store : public System {
 public:
  static constexpr const char* kFileName = "saved_state.db";
  static constexpr const char* kLockFileName = "saved_state.lock";
  static constexpr int kJournalLimitBytes = 128 * 1024;
  static constexpr double kRetrySeconds = 5;
  static constexpr double kQuietSeconds = 2;

  // The store kept in `<dir>/saved_state.db`; creates the folder and the file. Never throws for
  // disk trouble: see the top of this file.
  static std::unique_ptr<Store> open(const std::filesystem::path& dir);
  // A store with no file (a fresh installation that forgets everything at exit).
  static std::unique_ptr<Store> in_memory();

  // The engine's store, which game code reads and writes; an in-memory store until one is installed.
  static Store& of(Engine& engine);
  // Makes `store` the engine's store (null: a fresh in-memory one) and closes the one it replaces.
  // The engine's Store object stays the same, so references to it keep working and see the new
  // values.
  static Store& install(Engine& engine, std::unique_ptr<Store> store);
  // install(engine, open(dir)).
  static Store& open(Engine& engine, const std::filesystem::path& dir);

  ~Store() override;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A key written with the other type reads as the default.
  std::int32_t get_int(std::string_view key, std::int32_t default_value = 0) const;
  std::string get_text(std::string_view key, std::string_view default_value = {}) const;
  bool has(std::string_view key) const;
  // The stored value with its type, or null; valid until the next change.
  const StoreValue* find(std::string_view key) const;

  void set_int(std::string_view key, std::int32_t value);
  void set_text(std::string_view key, std::string_view value);
  void remove(std::string_view key);

  // Every key with its value, sorted by key (byte order).
  std::vector<StoreEntry> entries() const;
  std::vector<std::string> keys() const;

  // The file behind the store, also when it could not be opened; empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }
  // Whether the store has its file open and every change so far has reached it.
  bool all_saved() const { return db_ != nullptr && unsaved_.empty(); }
  // Writes that have reached the file so far; the web front end copies the folder out to the
  // browser's storage whenever it grows.
  std::uint64_t commits() const { return commits_; }

  // The file exists and could not be read, or another process owns the folder: the store holds
  // nothing, and playing on would replace the player's progress. refusal() says why.
  bool refused() const { return !refusal_.empty(); }
  const std::string& refusal() const { return refusal_; }
  // What the player must be told before play: a damaged store set aside, a read-only folder.
  const std::string& startup_notice() const { return startup_notice_; }
  // Set while changes fail to reach the file.
  const std::optional<SaveTrouble>& trouble() const { return trouble_; }
  // What stands in the way of saving, for a command's message; empty when nothing does.
  std::string problem() const;

  // Tries the changes that did not reach the file again now; true when none is left.
  bool retry();
  // How long end_frame() waits between tries while saving fails (kRetrySeconds unless set).
  void set_retry_seconds(double seconds) { retry_seconds_ = seconds; }
  // Folds the log into the file and cuts it to nothing, when no other connection reads it.
  void checkpoint();

  // What each store closed so far in this process left unsaved, one line per store, emptied by
  // the call: a command that played must not end as a success while progress was lost.
  static std::vector<std::string> take_never_saved();

  // For tests: while on, every write to a store file fails as on a full disk (SQLITE_FULL) and
  // a file that is not mapped yet cannot be opened for WAL ("disk I/O error"), as on a full disk.
  static void simulate_full_disk(bool on);

  void end_frame() override;

 private:
  Store() = default;
  void swap(Store& other) noexcept;
  enum class Opened { ok, unreadable, unreachable, read_only };
  Opened open_file(const std::filesystem::path& file, std::string& why);
  void close_file();
  int load(std::string& why);  // an SQLite result code
  bool move_aside(const std::string& why);  // false: refused
  // Writes the key's current in-memory state (a value, or its absence) to the file; an SQLite code.
  int persist(const std::string& key);
  void after_write(const std::string& key);
  void report_failure(const char* action, const std::string& key, int code);
  void start_trouble(int code);
  void end_trouble();
  void open_read_only(const std::string& what);

  std::map<std::string, StoreValue, std::less<>> values_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::set<std::string, std::less<>> unsaved_;  // keys whose last change did not reach the file
  std::set<std::string> reported_;              // failure kinds already logged
  std::shared_ptr<void> lock_;                  // the folder's lock, while this store holds it
  std::string refusal_;
  std::string startup_notice_;
  std::optional<SaveTrouble> trouble_;
  bool told_startup_ = false;
  bool told_trouble_ = false;
  bool tell_recovery_ = false;
  bool wal_dirty_ = false;  // writes since the last full checkpoint
  std::chrono::steady_clock::time_point last_write_{};
  std::chrono::steady_clock::time_point last_retry_{};
  double retry_seconds_ = kRetrySeconds;
  std::uint64_t commits_ = 0;
};

// The start-up's part: opens the folder's store into the engine. A refused store throws a
// std::runtime_error saying why, so no fresh state is played over the player's progress; a
// start-up notice is printed on stderr before play, and the player is told it at the first frame.
Store& start_store(Engine& engine, const std::filesystem::path& dir);

}  // namespace platform
