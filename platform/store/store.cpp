#include "platform/store/store.h"

#include "platform/device/log.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>

namespace platform {

namespace {

constexpr int kBusyTimeoutMs = 100;  // only the prefs command shares the file, and only briefly

// Codes that say the file is not a database we can read, as opposed to one we cannot reach.
bool means_unreadable(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string local_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &tm);
  return text;
}

bool path_taken(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::filesystem::path with_suffix(const std::filesystem::path& p, const char* suffix) {
  return std::filesystem::path(p.string() + suffix);
}

// Runs one fixed statement to its end; the first row's first column, if any, lands in `first`.
int run(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool got_first = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && !got_first) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      *first = text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
      got_first = true;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

std::unique_ptr<Store> Store::in_memory() { return std::unique_ptr<Store>(new Store); }

std::unique_ptr<Store> Store::open(const std::filesystem::path& dir) {
  auto store = std::unique_ptr<Store>(new Store);
  store->file_ = dir / kFileName;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    log::error("saved state: cannot create the folder {}: {}; this run keeps its changes in memory only",
               dir.string(), ec.message());
    return store;
  }
  std::string why;
  bool unreadable = false;
  if (store->open_file(store->file_, why, unreadable)) return store;
  if (unreadable) {
    store->move_aside(why);
    if (store->open_file(store->file_, why, unreadable)) return store;
  }
  log::error("saved state: cannot open {}: {}; this run keeps its changes in memory only", store->file_.string(), why);
  return store;
}

Store& Store::of(Engine& engine) {
  if (auto* s = engine.system<Store>()) return *s;
  return engine.add_system(in_memory());
}

Store& Store::install(Engine& engine, std::unique_ptr<Store> store) {
  if (!store) store = in_memory();
  Store* current = engine.system<Store>();
  if (!current) return engine.add_system(std::move(store));
  // The replaced contents leave with `store`, whose destructor gives unsaved changes a last try.
  current->swap(*store);
  return *current;
}

Store& Store::open(Engine& engine, const std::filesystem::path& dir) { return install(engine, open(dir)); }

void Store::swap(Store& other) noexcept {
  using std::swap;
  swap(values_, other.values_);
  swap(file_, other.file_);
  swap(db_, other.db_);
  swap(upsert_, other.upsert_);
  swap(erase_, other.erase_);
  swap(unsaved_, other.unsaved_);
  swap(reported_, other.reported_);
  swap(commits_, other.commits_);
}

Store::~Store() {
  if (db_ && !unsaved_.empty()) {
    for (auto it = unsaved_.begin(); it != unsaved_.end();) it = persist(*it) ? unsaved_.erase(it) : std::next(it);
    if (!unsaved_.empty())
      log::error("saved state: {} change(s) never reached {}, first \"{}\"", unsaved_.size(), file_.string(),
                 *unsaved_.begin());
  }
  close_file();
}

bool Store::open_file(const std::filesystem::path& file, std::string& why, bool& unreadable) {
  unreadable = false;
  auto fail = [&](int rc) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    unreadable = means_unreadable(rc);
    close_file();
    return false;
  };
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has proved sound, closing must not fold a journal into it or delete the journal:
  // both go aside with the file.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  std::string check;
  if ((rc = run(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) {
    // SQLITE_ERROR here means the schema cannot be read at all ("unsupported file format"): kept
    // in place, the file would stop every later run from saving too.
    fail(rc);
    unreadable = unreadable || (rc & 0xff) == SQLITE_ERROR;
    return false;
  }
  if (check != "ok") {
    close_file();
    why = "integrity check: " + check;
    unreadable = true;
    return false;
  }
  // A database laid out otherwise is not changed in any way before it goes aside.
  std::string exists;
  if ((rc = run(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'saved_state'", &exists)) != SQLITE_OK)
    return fail(rc);
  // The value column has no declared type, so an integer stays an integer and a text a text.
  if (exists.empty() &&
      (rc = run(db_, "CREATE TABLE saved_state (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID")) !=
          SQLITE_OK)
    return fail(rc);
  if ((rc = load(why)) != SQLITE_OK) {
    close_file();
    unreadable = (rc & 0xff) == SQLITE_ERROR || means_unreadable(rc);  // SQLITE_ERROR: not our columns
    return false;
  }
  std::string mode;
  if ((rc = run(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
  if ((rc = run(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_prepare_v2(db_,
                               "INSERT INTO saved_state (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                               -1, &upsert_, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v2(db_, "DELETE FROM saved_state WHERE key = ?1", -1, &erase_, nullptr)) != SQLITE_OK)
    return fail(rc);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (sqlite3_db_readonly(db_, "main") == 1)
    log::warning("saved state: {} is read-only; changes this run will not be saved", file.string());
  else if (mode != "wal")
    log::warning("saved state: {} runs in journal mode \"{}\" instead of WAL", file.string(), mode);
  return true;
}

int Store::load(std::string& why) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM saved_state", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return rc;
  }
  std::map<std::string, StoreValue, std::less<>> loaded;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key = k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
          loaded.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
          continue;
        }
        break;
      }
      case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        loaded.insert_or_assign(std::move(key),
                                std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
        continue;
      }
      default: break;
    }
    log::warning("saved state: ignoring \"{}\" in {}: its value is neither a 32-bit integer nor a text", key,
                 file_.string());
  }
  if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  values_ = std::move(loaded);
  return SQLITE_OK;
}

void Store::close_file() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void Store::move_aside(const std::string& why) {
  const std::string base = file_.string() + ".corrupt-" + local_stamp();
  std::filesystem::path aside = base;
  for (int n = 1; path_taken(aside) || path_taken(with_suffix(aside, "-wal")) || path_taken(with_suffix(aside, "-shm"));
       ++n)
    aside = base + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    log::error("saved state: {} is not a readable database ({}) and cannot be moved aside to {}: {}", file_.string(),
               why, aside.string(), ec.message());
    return;
  }
  // The journal files belong to the old file; left in place they would be replayed into the new one.
  for (const char* suffix : {"-wal", "-shm"}) {
    const auto from = with_suffix(file_, suffix);
    if (!path_taken(from)) continue;
    std::filesystem::rename(from, with_suffix(aside, suffix), ec);
    if (ec) {
      std::filesystem::remove(from, ec);
      log::error("saved state: cannot move {} aside; removed it", from.string());
    }
  }
  log::error("saved state: {} is not a readable database ({}); moved it aside to {} and starting with an empty store",
             file_.string(), why, aside.string());
}

std::int32_t Store::get_int(std::string_view key, std::int32_t default_value) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : default_value;
}

std::string Store::get_text(std::string_view key, std::string_view default_value) const {
  const auto it = values_.find(key);
  if (it != values_.end())
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(default_value);
}

bool Store::has(std::string_view key) const { return values_.find(key) != values_.end(); }

const StoreValue* Store::find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void Store::set_int(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
  else it->second = value;
  if (db_) after_write(it->first, persist(it->first));
}

void Store::set_text(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), std::string(value)).first;
  else it->second = std::string(value);
  if (db_) after_write(it->first, persist(it->first));
}

void Store::remove(std::string_view key) {
  std::string k(key);
  values_.erase(k);
  if (db_) after_write(k, persist(k));
}

std::vector<StoreEntry> Store::entries() const {
  std::vector<StoreEntry> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back({k, v});
  return out;
}

std::vector<std::string> Store::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& kv : values_) out.push_back(kv.first);
  return out;
}

bool Store::persist(const std::string& key) {
  const auto it = values_.find(key);
  sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
  sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (it != values_.end()) {
    if (const auto* i = std::get_if<std::int32_t>(&it->second)) {
      sqlite3_bind_int(stmt, 2, *i);
    } else {
      const auto& t = std::get<std::string>(it->second);
      sqlite3_bind_text64(stmt, 2, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  report_failure(it == values_.end() ? "delete" : "write", key, rc);
  return false;
}

void Store::after_write(const std::string& key, bool ok) {
  if (!ok) {
    unsaved_.insert(key);
    return;
  }
  ++commits_;
  if (unsaved_.empty()) return;
  unsaved_.erase(key);
  // Writing works again: give the changes that did not reach the file another try.
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (!persist(*it)) break;
    it = unsaved_.erase(it);
  }
}

void Store::report_failure(const char* action, const std::string& key, int code) {
  if (!reported_.insert(std::string(action) + ":" + std::to_string(code & 0xff)).second) return;
  log::error("saved state: cannot {} \"{}\" in {}: {}; the value is kept in memory for this run "
             "(further failures of this kind are not logged)",
             action, key, file_.string(), sqlite3_errmsg(db_));
}

}  // namespace platform
