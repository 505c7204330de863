#include "platform/store/store.h"

#include "platform/device/device_actions.h"
#include "platform/device/log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace platform {

namespace {

constexpr int kBusyTimeoutMs = 100;  // only tools outside the game share the file, and only briefly
// SQLite folds the log in inside a write once it holds this many pages, syncing the file (some
// milliseconds on a busy disk, every few dozen writes); fewer pages would sync more often, more
// would let the log take more of a nearly full device.
constexpr int kAutoCheckpointPages = 32;
constexpr const char* kVfsName = "minigolf-store";

// Codes that say the device, or another process, is in the way now: the file itself may be sound.
bool means_unreachable(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_PROTOCOL: return true;
    default: return false;
  }
}

// Exact to the second only, so two calls can give the same stamp; move_aside adds a number when
// the name is taken.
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
  // Looks at the link itself, so a dangling symbolic link still counts as taken.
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
    // A query without rows leaves `first` untouched, which is how open_file tells that the table
    // is missing. Later rows are stepped over so that the statement runs to its end.
    if (first && !got_first) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      *first = text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
      got_first = true;
    }
  }
  sqlite3_finalize(stmt);
  // Turns SQLITE_DONE into SQLITE_OK so callers have one success code to compare with.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}


// The cause of a failed write in a player's words.
std::string cause_of(int code, int system_errno) {
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL || system_errno == ENOSPC || system_errno == EDQUOT) return "the device is out of space";
  if (primary == SQLITE_READONLY || system_errno == EROFS || system_errno == EACCES || system_errno == EPERM)
    return "the saved-state file is read-only";
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "the saved state is locked by another process";
  if (primary == SQLITE_IOERR) return "the device could not be written (disk I/O error)";
  return std::string("the saved-state file cannot be written (") + sqlite3_errstr(code) + ")";
}

bool folder_read_only(const std::filesystem::path& dir) {
  return access(dir.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

// ---- the folder's lock

struct FolderLock {
  int fd = -1;
  ~FolderLock() {
    if (fd >= 0) close(fd);
  }
};

std::mutex g_locks_mutex;
std::map<std::string, std::weak_ptr<FolderLock>> g_locks;  // by the folder's canonical path

// Null with the reason in `why` when another process holds the folder; a lock that cannot be
// taken for another reason (a file system without locks) is logged and the store goes on.
std::shared_ptr<void> lock_folder(const std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  auto key = std::filesystem::weakly_canonical(dir, ec).string();
  if (ec) key = dir.string();
  const std::lock_guard guard(g_locks_mutex);
  if (auto held = g_locks[key].lock()) return held;
  const auto path = dir / Store::kLockFileName;
  auto lock = std::make_shared<FolderLock>();
  lock->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock->fd < 0) {
    log::warning("saved state: cannot open the lock file {}: {}", path.string(), std::strerror(errno));
    return lock;
  }
  if (flock(lock->fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error != EWOULDBLOCK) {
      log::warning("saved state: cannot lock {}: {}", path.string(), std::strerror(error));
      return lock;
    }
    char owner[32] = {};
    const ssize_t n = pread(lock->fd, owner, sizeof owner - 1, 0);
    std::string pid(owner, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    why = fmt::format("the data folder {} is in use by another copy of the game (process {})", dir.string(),
                      pid.empty() ? "unknown" : pid);
    return nullptr;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(lock->fd, 0) != 0 || pwrite(lock->fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    log::warning("saved state: cannot write the owner into {}", path.string());
  g_locks[key] = lock;
  return lock;
}

std::mutex g_never_saved_mutex;
std::vector<std::string> g_never_saved;

// ---- a thin layer over the system's file access, so tests can make the disk full

std::atomic<bool> g_full_disk{false};
sqlite3_vfs* g_real_vfs = nullptr;

struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;  // the real file's state follows this struct
  bool shm_mapped;     // the shared memory WAL needs was there before the disk filled
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }
const sqlite3_io_methods& real_methods(sqlite3_file* f) { return *real_of(f)->pMethods; }

const sqlite3_io_methods kFaultMethods = {
    3,
    [](sqlite3_file* f) { return real_methods(f).xClose(real_of(f)); },
    [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return real_methods(f).xRead(real_of(f), buf, n, at); },
    [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
      if (!g_full_disk) return real_methods(f).xWrite(real_of(f), buf, n, at);
      errno = ENOSPC;
      return SQLITE_FULL;
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real_methods(f).xTruncate(real_of(f), size); },
    [](sqlite3_file* f, int flags) { return real_methods(f).xSync(real_of(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real_methods(f).xFileSize(real_of(f), size); },
    [](sqlite3_file* f, int lock) { return real_methods(f).xLock(real_of(f), lock); },
    [](sqlite3_file* f, int lock) { return real_methods(f).xUnlock(real_of(f), lock); },
    [](sqlite3_file* f, int* out) { return real_methods(f).xCheckReservedLock(real_of(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real_methods(f).xFileControl(real_of(f), op, arg); },
    [](sqlite3_file* f) { return real_methods(f).xSectorSize(real_of(f)); },
    [](sqlite3_file* f) { return real_methods(f).xDeviceCharacteristics(real_of(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      // A full disk cannot make the shared-memory file that WAL needs for a new connection; one
      // that has it keeps it.
      auto* file = reinterpret_cast<FaultFile*>(f);
      if (g_full_disk && !file->shm_mapped) {
        errno = ENOSPC;  // what SQLite reads back as the system's error
        return SQLITE_IOERR_SHMSIZE;
      }
      const int rc = real_methods(f).xShmMap(real_of(f), region, size, extend, out);
      file->shm_mapped = file->shm_mapped || rc == SQLITE_OK;
      return rc;
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return real_methods(f).xShmLock(real_of(f), offset, n, flags); },
    [](sqlite3_file* f) { real_methods(f).xShmBarrier(real_of(f)); },
    [](sqlite3_file* f, int remove) { return real_methods(f).xShmUnmap(real_of(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return real_methods(f).xFetch(real_of(f), at, n, out); },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return real_methods(f).xUnfetch(real_of(f), at, p); },
};

int fault_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  auto* file = reinterpret_cast<FaultFile*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->real->pMethods = nullptr;
  file->shm_mapped = false;
  const int rc = g_real_vfs->xOpen(g_real_vfs, name, file->real, flags, out_flags);
  // Our methods need the real file's whole set; anything less is used as it is.
  file->base.pMethods = file->real->pMethods && file->real->pMethods->iVersion >= 3 ? &kFaultMethods : nullptr;
  if (file->real->pMethods && !file->base.pMethods) {
    file->real->pMethods->xClose(file->real);
    return SQLITE_CANTOPEN;
  }
  return rc;
}

const char* store_vfs() {
  static const bool registered = [] {
    g_real_vfs = sqlite3_vfs_find(nullptr);
    if (!g_real_vfs) return false;
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real_vfs->szOsFile;
    vfs.mxPathname = g_real_vfs->mxPathname;
    vfs.zName = kVfsName;
    vfs.xOpen = fault_open;
    vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return g_real_vfs->xDelete(g_real_vfs, name, sync); };
    vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
      return g_real_vfs->xAccess(g_real_vfs, name, flags, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
      return g_real_vfs->xFullPathname(g_real_vfs, name, n, out);
    };
    vfs.xDlOpen = [](sqlite3_vfs*, const char* name) { return g_real_vfs->xDlOpen(g_real_vfs, name); };
    vfs.xDlError = [](sqlite3_vfs*, int n, char* out) { g_real_vfs->xDlError(g_real_vfs, n, out); };
    vfs.xDlSym = [](sqlite3_vfs*, void* lib, const char* name) { return g_real_vfs->xDlSym(g_real_vfs, lib, name); };
    vfs.xDlClose = [](sqlite3_vfs*, void* lib) { g_real_vfs->xDlClose(g_real_vfs, lib); };
    vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) { return g_real_vfs->xRandomness(g_real_vfs, n, out); };
    vfs.xSleep = [](sqlite3_vfs*, int us) { return g_real_vfs->xSleep(g_real_vfs, us); };
    vfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return g_real_vfs->xCurrentTime(g_real_vfs, out); };
    vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) { return g_real_vfs->xGetLastError(g_real_vfs, n, out); };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
      return g_real_vfs->iVersion >= 2 && g_real_vfs->xCurrentTimeInt64
                 ? g_real_vfs->xCurrentTimeInt64(g_real_vfs, out)
                 : SQLITE_ERROR;
    };
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  }();
  return registered ? kVfsName : nullptr;
}

}  // namespace

void Store::simulate_full_disk(bool on) { g_full_disk = on; }

std::vector<std::string> Store::take_never_saved() {
  const std::lock_guard guard(g_never_saved_mutex);
  return std::exchange(g_never_saved, {});
}

std::unique_ptr<Store> Store::in_memory() { return std::unique_ptr<Store>(new Store); }

std::unique_ptr<Store> Store::open(const std::filesystem::path& dir) {
  auto store = std::unique_ptr<Store>(new Store);
  store->file_ = dir / kFileName;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    log::error("saved state: cannot create the folder {}: {}; this run keeps its changes in memory only",
               dir.string(), ec.message());
    store->startup_notice_ = fmt::format("Your progress will not be saved: the data folder {} cannot be made ({})",
                                         dir.string(), ec.message());
    store->trouble_ = SaveTrouble{"the data folder cannot be made", ec.message(), std::time(nullptr)};
    store->told_trouble_ = true;  // the notice says it
    return store;
  }
  if (folder_read_only(dir)) {
    store->open_read_only(fmt::format("the data folder {} is read-only", dir.string()));
    return store;
  }
  std::string why;
  if (!(store->lock_ = lock_folder(dir, why))) {
    log::error("saved state: {}", why);
    store->refusal_ = why;
    return store;
  }
  // A file this short holds no store: a write that was cut off, or an empty file in its place.
  if (const auto size = std::filesystem::file_size(store->file_, ec); !ec && size <= 1) {
    if (!store->move_aside(fmt::format("it is {} byte(s) long", size))) return store;
  }
  const bool existed = std::filesystem::exists(store->file_, ec);
  switch (store->open_file(store->file_, why)) {
    case Opened::ok: return store;
    case Opened::unreadable:
      if (!store->move_aside(why)) return store;
      if (store->open_file(store->file_, why) == Opened::ok) return store;
      break;
    case Opened::read_only:
      store->open_read_only(fmt::format("the saved-state file {} is read-only", store->file_.string()));
      return store;
    case Opened::unreachable:
      if (existed) {
        // A sound store that cannot be read now (a full disk, a failing card) is the player's
        // progress: starting fresh would write over it.
        store->refusal_ = fmt::format("the saved progress in {} cannot be read now ({})", store->file_.string(), why);
        store->values_.clear();
        log::error("saved state: {}; not starting over it", store->refusal_);
        return store;
      }
      break;
  }
  log::error("saved state: cannot open {}: {}; this run keeps its changes in memory only", store->file_.string(), why);
  store->startup_notice_ = fmt::format("Your progress will not be saved: {} cannot be opened ({})", store->file_.string(), why);
  store->trouble_ = SaveTrouble{"the saved-state file cannot be opened", why, std::time(nullptr)};
  store->told_trouble_ = true;
  return store;
}

void Store::open_read_only(const std::string& what) {
  startup_notice_ = "Your progress will not be saved: " + what;
  const char* cause = what.starts_with("the data folder") ? "the data folder is read-only" : "the saved-state file is read-only";
  trouble_ = SaveTrouble{cause, what, std::time(nullptr)};
  told_trouble_ = true;
  log::error("saved state: {}; this run reads what it holds and saves nothing", what);
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  // WAL needs to write beside the file; a copy that cannot be written is read as it stands.
  std::string uri = "file:";
  for (const char c : file_.string()) uri += c == '%' ? "%25" : c == '?' ? "%3f" : c == '#' ? "%23" : std::string(1, c);
  uri += "?immutable=1";
  for (const auto& [name, flags] : {std::pair{file_.string(), SQLITE_OPEN_READONLY},
                                    std::pair{uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}}) {
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) == SQLITE_OK) {
      std::string check, why;
      if (run(db_, "PRAGMA integrity_check", &check) == SQLITE_OK && check == "ok" && load(why) == SQLITE_OK) {
        close_file();
        return;
      }
    }
    close_file();
  }
  log::error("saved state: cannot read {} either; starting with an empty store", file_.string());
}

// The first call on an engine without a store adds a memory-only one; a later install fills that
// same object.
Store& Store::of(Engine& engine) {
  if (auto* s = engine.system<Store>()) return *s;
  return engine.add_system(in_memory());
}

// Swaps contents instead of replacing the object, so a Store reference taken earlier stays valid.
// Pointers from find do not: the old entries are destroyed when `store` goes at the end of this
// call.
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
  swap(lock_, other.lock_);
  swap(refusal_, other.refusal_);
  swap(startup_notice_, other.startup_notice_);
  swap(trouble_, other.trouble_);
  swap(told_startup_, other.told_startup_);
  swap(told_trouble_, other.told_trouble_);
  swap(tell_recovery_, other.tell_recovery_);
  swap(wal_dirty_, other.wal_dirty_);
  swap(last_write_, other.last_write_);
  swap(last_retry_, other.last_retry_);
  swap(retry_seconds_, other.retry_seconds_);
  swap(commits_, other.commits_);
}

Store::~Store() {
  if (db_) retry();
  if (!unsaved_.empty() && !file_.empty()) {
    std::string line = fmt::format("{} change(s) never reached {}, first \"{}\"", unsaved_.size(), file_.string(),
                                   *unsaved_.begin());
    if (refused()) line += ": " + refusal_;
    else if (trouble_) line += ": " + trouble_->cause;
    log::error("saved state: {}", line);
    const std::lock_guard guard(g_never_saved_mutex);
    g_never_saved.push_back(std::move(line));
  }
  if (db_ && unsaved_.empty()) checkpoint();
  close_file();
}

Store::Opened Store::open_file(const std::filesystem::path& file, std::string& why) {
  // Anything but the device or another process in the way means a file laid out otherwise
  // (SQLITE_ERROR: "unsupported file format", not our columns): kept in place, it would stop
  // every later run from saving too.
  auto fail = [&](int rc) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (const int e = db_ ? sqlite3_system_errno(db_) : 0; e == ENOSPC || e == EDQUOT) why += ": the device is out of space";
    close_file();
    return means_unreachable(rc) ? Opened::unreachable : Opened::unreadable;
  };
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, store_vfs());
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has proved sound, closing must not fold a journal into it or delete the journal:
  // both go aside with the file.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // The full check, not quick_check: that one misses rows out of key order and a broken key
  // index, which let a write land beside the old value instead of replacing it.
  std::string check;
  if ((rc = run(db_, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    close_file();
    why = "integrity check: " + check;
    return Opened::unreadable;
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    close_file();
    // A file we may write that SQLite only opens read-only has a header it does not accept.
    if (access(file.c_str(), W_OK) != 0) return Opened::read_only;
    why = "SQLite opens it read-only";
    return Opened::unreadable;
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
    return means_unreachable(rc) ? Opened::unreachable : Opened::unreadable;
  }
  // A table laid out otherwise, or with triggers, gets writes of both kinds, undone at once: one
  // whose constraints or triggers refuse ours would take nothing the game saves. Nothing reaches
  // the file, but the probe needs the write lock, so the store's own layout is spared it.
  std::string foreign;
  if ((rc = run(db_,
                "SELECT count(*) FROM sqlite_schema WHERE tbl_name = 'saved_state' AND (type = 'trigger' OR "
                "(type = 'table' AND sql IS NOT 'CREATE TABLE saved_state (key TEXT PRIMARY KEY NOT NULL, value NOT "
                "NULL) WITHOUT ROWID'))",
                &foreign)) != SQLITE_OK)
    return fail(rc);
  if (foreign != "0" && (rc = sqlite3_exec(db_,
                         "SAVEPOINT probe; "
                         "INSERT INTO saved_state (key, value) VALUES ('', 0) "
                         "ON CONFLICT (key) DO UPDATE SET value = excluded.value; "
                         "INSERT INTO saved_state (key, value) VALUES ('', '') "
                         "ON CONFLICT (key) DO UPDATE SET value = excluded.value; "
                         "DELETE FROM saved_state WHERE key = ''; "
                         "ROLLBACK TO probe; RELEASE probe",
                         nullptr, nullptr, nullptr)) != SQLITE_OK) {
    const Opened outcome = fail(rc);
    if (outcome == Opened::unreadable) why = "it does not take the store's writes: " + why;
    return outcome;
  }
  std::string mode;
  if ((rc = run(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
  if ((rc = run(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  // A first read in WAL mode makes the shared-memory file now, while there is room for it.
  if ((rc = run(db_, "SELECT count(*) FROM saved_state")) != SQLITE_OK) return fail(rc);
  const std::string limits = fmt::format("PRAGMA journal_size_limit={}; PRAGMA wal_autocheckpoint={}",
                                         kJournalLimitBytes, kAutoCheckpointPages);
  if ((rc = sqlite3_exec(db_, limits.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_prepare_v2(db_,
                               "INSERT INTO saved_state (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                               -1, &upsert_, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v2(db_, "DELETE FROM saved_state WHERE key = ?1", -1, &erase_, nullptr)) != SQLITE_OK)
    return fail(rc);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (mode != "wal")
    log::warning("saved state: {} runs in journal mode \"{}\" instead of WAL", file.string(), mode);
  return Opened::ok;
}

int Store::load(std::string& why) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM saved_state", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return rc;
  }
  // Rows gather in a local map and replace values_ only after the last one, so an error halfway
  // leaves values_ as it was.
  std::map<std::string, StoreValue, std::less<>> loaded;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key = k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
    // Accepted rows `continue` with the next row; a `break` leads to the warning below. The key is
    // moved from only in accepted cases, so the warning can still print it. An ignored row stays
    // in the file until its key is set or removed.
    switch (sqlite3_column_type(stmt, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        // 2147483647 is taken; 2147483648 is ignored with a warning, not wrapped to a negative
        // number.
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
  // Statements go first, because sqlite3_close refuses while any are open. Finalizing null does
  // nothing, so this works at every stage of opening and when called twice.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool Store::move_aside(const std::string& why) {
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
    refusal_ = fmt::format("the saved progress in {} is damaged ({}) and cannot be set aside: {}", file_.string(), why,
                           ec.message());
    return false;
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
  startup_notice_ = fmt::format("Your saved progress was damaged and has been set aside as {}; the game starts afresh",
                                aside.string());
  return true;
}

std::int32_t Store::get_int(std::string_view key, std::int32_t default_value) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return default_value;
  // No conversion: a key holding a text gives the default, just like a missing key.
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

// The pointer leads into the map. It ends with the key's removal or with an install that replaces
// the contents, and a later set changes what it shows.
const StoreValue* Store::find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void Store::set_int(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
  else it->second = value;
  after_write(it->first);
}

void Store::set_text(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), std::string(value)).first;
  else it->second = std::string(value);
  after_write(it->first);
}

void Store::remove(std::string_view key) {
  std::string k(key);
  values_.erase(k);
  after_write(k);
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

int Store::persist(const std::string& key) {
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
  if (rc == SQLITE_DONE) {
    ++commits_;
    wal_dirty_ = true;
    last_write_ = std::chrono::steady_clock::now();
    return SQLITE_OK;
  }
  if (!trouble_) start_trouble(rc);
  report_failure(it == values_.end() ? "delete" : "write", key, rc);
  return rc;
}

void Store::after_write(const std::string& key) {
  if (file_.empty()) return;  // a store that never had a file
  if (!db_ || persist(key) != SQLITE_OK) {
    unsaved_.insert(key);
    return;
  }
  unsaved_.erase(key);
  // Writing works again: give the changes that did not reach the file another try.
  if (!unsaved_.empty() || trouble_) retry();
}

bool Store::retry() {
  if (!db_) return unsaved_.empty();
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (persist(*it) != SQLITE_OK) return false;
    it = unsaved_.erase(it);
  }
  if (trouble_) end_trouble();
  return true;
}

void Store::start_trouble(int code) {
  trouble_ = SaveTrouble{cause_of(code, sqlite3_system_errno(db_)), sqlite3_errmsg(db_), std::time(nullptr)};
  told_trouble_ = false;
  tell_recovery_ = false;
  last_retry_ = std::chrono::steady_clock::now();
}

void Store::end_trouble() {
  char since[32];
  std::tm tm{};
  localtime_r(&trouble_->since, &tm);
  std::strftime(since, sizeof since, "%H:%M:%S", &tm);
  log::info("saved state: saving to {} works again; every change since {} is in the file", file_.string(), since);
  trouble_.reset();
  reported_.clear();
  tell_recovery_ = told_trouble_;
  told_trouble_ = false;
}

void Store::report_failure(const char* action, const std::string& key, int code) {
  if (!reported_.insert(std::string(action) + ":" + std::to_string(code & 0xff)).second) return;
  log::error("saved state: cannot {} \"{}\" in {}: {} ({}); the value is kept in memory and tried again "
             "(further failures of this kind are not logged)",
             action, key, file_.string(), sqlite3_errmsg(db_), cause_of(code, sqlite3_system_errno(db_)));
}

void Store::checkpoint() {
  if (!db_ || !wal_dirty_) return;
  const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // Busy: another connection reads; the log is folded in at the next quiet moment.
  if (rc == SQLITE_OK) wal_dirty_ = false;
  else last_write_ = std::chrono::steady_clock::now();
}

std::string Store::problem() const {
  if (refused()) return refusal_;
  if (trouble_) return trouble_->cause + (trouble_->detail.empty() ? "" : " (" + trouble_->detail + ")");
  return {};
}

void Store::end_frame() {
  const auto now = std::chrono::steady_clock::now();
  if (!told_startup_ && !startup_notice_.empty()) {
    told_startup_ = true;
    device_actions().tell_player(startup_notice_);
  }
  if (trouble_ && db_ && now - last_retry_ >= std::chrono::duration<double>(retry_seconds_)) {
    last_retry_ = now;
    retry();
  }
  if (trouble_ && !told_trouble_) {
    told_trouble_ = true;
    device_actions().tell_player("Your progress could not be saved: " + trouble_->cause);
  }
  if (tell_recovery_) {
    tell_recovery_ = false;
    device_actions().tell_player("Your progress is saved again");
  }
  if (wal_dirty_ && !trouble_ && now - last_write_ >= std::chrono::duration<double>(Store::kQuietSeconds)) checkpoint();
}

Store& start_store(Engine& engine, const std::filesystem::path& dir) {
  auto store = Store::open(dir);
  if (store->refused()) throw std::runtime_error(store->refusal());
  if (!store->startup_notice().empty()) fmt::print(stderr, "{}\n", store->startup_notice());
  return Store::install(engine, std::move(store));
}

}  // namespace platform
