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
// Trouble never stops the game: a file that is not a readable database is moved aside with a
// `.corrupt-YYYYMMDDTHHMMSS` suffix and the store starts empty; a folder that cannot hold the file
// or a write that fails is logged once per kind of failure, and the values stay readable in memory
// for the rest of the run.
//
// Each engine has its own store (`Store::of(engine)`), so two engines in one process share no saved
// state. All calls come from the main thread.
#include "platform/engine/engine.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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

class Store : public System {
 public:
  static constexpr const char* kFileName = "saved_state.db";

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

 private:
  Store() = default;
  void swap(Store& other) noexcept;
  bool open_file(const std::filesystem::path& file, std::string& why, bool& unreadable);
  void close_file();
  int load(std::string& why);  // an SQLite result code
  void move_aside(const std::string& why);
  // Writes the key's current in-memory state (a value, or its absence) to the file.
  bool persist(const std::string& key);
  void after_write(const std::string& key, bool ok);
  void report_failure(const char* action, const std::string& key, int code);

  std::map<std::string, StoreValue, std::less<>> values_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::set<std::string, std::less<>> unsaved_;  // keys whose last change did not reach the file
  std::set<std::string> reported_;              // failure kinds already logged
  std::uint64_t commits_ = 0;
};

}  // namespace platform
