#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

const char* ToString(StoreProblem problem) {
  switch (problem) {
    case StoreProblem::None: return "saving";
    case StoreProblem::ReadOnly: return "read-only";
    case StoreProblem::Locked: return "locked by another process";
    case StoreProblem::NoSpace: return "out of disk space";
    case StoreProblem::Damaged: return "damaged";
    case StoreProblem::Unavailable: return "unavailable";
  }
  return "unavailable";
}

namespace {

constexpr const char* kFileName = "tumblora.db";
// Opening may wait for a lock that another process holds briefly: the game is not running yet.
constexpr int kOpenBusyTimeoutMs = 2000;
// A write in a frame gives up this soon on a lock; the value stays in memory and the background
// retry saves it, so another process holding the file never stalls a frame for long.
constexpr int kWriteBusyTimeoutMs = 20;
constexpr auto kRetryInterval = std::chrono::seconds(1);
// The last save attempt when the store closes, with held-back values still unsaved.
constexpr int kCloseBusyTimeoutMs = 500;
// WAL with synchronous=NORMAL: a commit is in the WAL file (the OS has it) when the write returns,
// so a killed process loses nothing; only a power cut or an OS crash before the next checkpoint can
// drop the last commits. That is the trade we take for ~20x cheaper writes than FULL's fsync each.
constexpr const char* kSynchronous = "PRAGMA synchronous=NORMAL";

// Value types as stored in the "type" column; a read with another type gives the default.
enum class Kind : int { Int = 0, Float = 1, Text = 2, Deleted = 3 };

struct Value {
  Kind kind = Kind::Deleted;
  long long i = 0;
  double f = 0.0;
  std::string s;
};

using Rows = std::map<std::string, Value>;

std::string Describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && text != msg) text += std::string(": ") + msg;
  }
  return text;
}

StoreProblem Classify(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StoreProblem::Locked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return StoreProblem::ReadOnly;
    case SQLITE_FULL: return StoreProblem::NoSpace;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT: return StoreProblem::Damaged;
    case SQLITE_IOERR: {
      int err = db ? sqlite3_system_errno(db) : 0;
      if (err == ENOSPC || err == EFBIG || err == EDQUOT) return StoreProblem::NoSpace;
      if (err == EROFS || err == EACCES || err == EPERM) return StoreProblem::ReadOnly;
      return StoreProblem::Unavailable;
    }
    default: return StoreProblem::Unavailable;
  }
}

StoreStatus Failed(sqlite3* db, int rc, const std::string& what) {
  return {Classify(db, rc), what + ": " + Describe(db, rc)};
}

// Runs one statement and keeps the first column of its first row as text (when `out` is given).
int QueryOne(sqlite3* db, const char* sql, std::string* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (out) {
      const unsigned char* t = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
      *out = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Why a file SQLite opened read-only may not be written, in the player's terms.
std::string WhyReadOnly(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && st.st_uid != ::geteuid())
    return "the file belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if (::access(file.c_str(), W_OK) != 0) return "the file may not be written";
  return "the file or its folder may not be written";
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the database and its side files to <path>.damaged-<timestamp>[-n]; nothing is deleted.
bool MoveAside(const std::string& path, std::string* movedTo, std::string* error) {
  std::string base = path + ".damaged-" + Timestamp();
  std::string target = base;
  for (int n = 1; PathExists(target) || PathExists(target + "-wal") || PathExists(target + "-shm"); ++n)
    target = base + "-" + std::to_string(n);
  std::error_code ec;
  if (PathExists(path)) {
    fs::rename(path, target, ec);
    if (ec) {
      *error = "could not rename " + path + " to " + target + ": " + ec.message();
      return false;
    }
  }
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    std::string from = path + side;
    if (!PathExists(from)) continue;
    fs::rename(from, target + side, ec);
    if (ec) {
      // The main file is already out of the way; a stale side file would be mixed into the fresh
      // database, so this counts as a failure too.
      *error = "could not rename " + from + " to " + target + side + ": " + ec.message();
      return false;
    }
  }
  *movedTo = target;
  return true;
}

std::optional<Value> RowValue(sqlite3_stmt* stmt, int typeColumn) {
  Value v;
  v.kind = static_cast<Kind>(sqlite3_column_int(stmt, typeColumn));
  switch (v.kind) {
    case Kind::Int: v.i = sqlite3_column_int64(stmt, typeColumn + 1); break;
    case Kind::Float: v.f = sqlite3_column_double(stmt, typeColumn + 1); break;
    case Kind::Text: {
      const unsigned char* t = sqlite3_column_text(stmt, typeColumn + 1);
      int n = sqlite3_column_bytes(stmt, typeColumn + 1);
      v.s.assign(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
      break;
    }
    default: return std::nullopt;
  }
  return v;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* t = sqlite3_column_text(stmt, column);
  return std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Reads the whole "kv" table into `out`. A missing table is an empty store; a table of another shape
// or a failed scan is reported through the status.
StoreStatus ReadAll(sqlite3* db, Rows* out) {
  std::string answer;
  int rc = QueryOne(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &answer);
  if (rc != SQLITE_OK) return Failed(db, rc, "read schema");
  if (answer == "0") return {};
  // A "kv" table of some other program is not taken over.
  rc = QueryOne(db, "SELECT key, type, value FROM kv LIMIT 0", nullptr);
  if (rc != SQLITE_OK) return {StoreProblem::Damaged, "schema: " + Describe(db, rc)};
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv ORDER BY key", -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (std::optional<Value> v = RowValue(stmt, 1)) (*out)[ColumnText(stmt, 0)] = std::move(*v);
    rc = SQLITE_OK;
  }
  StoreStatus status = rc == SQLITE_DONE ? StoreStatus{} : Failed(db, rc, "read rows");
  sqlite3_finalize(stmt);
  if (status.problem != StoreProblem::None) return status;
  // Damage in pages the scan did not need (free lists, other tables) shows here.
  rc = QueryOne(db, "PRAGMA quick_check(1)", &answer);
  if (rc != SQLITE_OK) return Failed(db, rc, "quick check");
  if (answer != "ok") return {StoreProblem::Damaged, "quick check: " + answer};
  return {};
}

// Collects every row of a damaged table that still reads, one key-ordered seek at a time from
// each end, so a bad cell costs that cell and not the rows behind it.
void Salvage(sqlite3* db, Rows* out) {
  for (bool forward : {true, false}) {
    const char* sql = forward ? "SELECT key, type, value FROM kv WHERE ?1 IS NULL OR key > ?1 ORDER BY key LIMIT 1"
                              : "SELECT key, type, value FROM kv WHERE ?1 IS NULL OR key < ?1 ORDER BY key DESC LIMIT 1";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return;  // not even the schema reads: nothing to salvage
    }
    std::optional<std::string> after;
    while (true) {
      sqlite3_reset(stmt);
      if (after)
        sqlite3_bind_text(stmt, 1, after->data(), static_cast<int>(after->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(stmt, 1);
      if (sqlite3_step(stmt) != SQLITE_ROW) break;
      std::string key = ColumnText(stmt, 0);
      if (!forward && out->count(key)) break;  // met the forward pass: everything is in
      if (std::optional<Value> v = RowValue(stmt, 1)) (*out)[key] = std::move(*v);
      after = std::move(key);
    }
    sqlite3_finalize(stmt);
  }
}

}  // namespace

struct KeyValueStore::Impl {
  std::mutex mutex;
  std::string path;  // the database file; empty without one
  std::string vfs;
  sqlite3* db = nullptr;  // a writable connection, ready; null while the file cannot be written
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  // Every value this session knows: the rows read at open plus every write since. Deleted entries
  // stand for deletes not yet in the file.
  Rows values;
  // Keys whose latest value is not in the file yet, and a DeleteAll not yet in the file.
  std::set<std::string> pending;
  bool pendingClear = false;
  // False when the file could not be read at open: its rows are unknown, so this session never
  // writes into it (that would put a fresh start's values over saved progress).
  bool mayWrite = true;
  StoreStatus status;

  std::thread retry;
  std::condition_variable wake;
  bool retrying = false;
  bool stopping = false;

  ~Impl() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (retry.joinable()) retry.join();
    std::lock_guard<std::mutex> lock(mutex);
    if (Unsaved()) {
      if (!db && mayWrite && !path.empty()) Connect(kCloseBusyTimeoutMs);
      if (db) {
        sqlite3_busy_timeout(db, kCloseBusyTimeoutMs);
        Flush();
      }
      if (Unsaved())
        Log::Error("Store: " + std::to_string(pending.size()) + " changed values could not be saved to " + path +
                   " (" + ToString(status.problem) + ": " + status.reason + ")");
    }
    Close();
  }

  bool Unsaved() const { return pendingClear || !pending.empty(); }

  void Close() {
    for (sqlite3_stmt** s : {&set, &del, &delAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  int OpenConnection(int flags, sqlite3** out) {
    *out = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), out, flags | SQLITE_OPEN_NOMUTEX, vfs.empty() ? nullptr : vfs.c_str());
    if (rc != SQLITE_OK) {
      if (*out) sqlite3_close(*out);
      *out = nullptr;
    }
    return rc;
  }

  // Makes `db` a writable connection with its statements; on failure leaves it null.
  StoreStatus Connect(int busyTimeoutMs) {
    Close();
    sqlite3* c = nullptr;
    int rc = OpenConnection(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &c);
    if (rc != SQLITE_OK) return {Classify(nullptr, rc), "open: " + std::string(sqlite3_errstr(rc))};
    db = c;
    sqlite3_busy_timeout(db, busyTimeoutMs);
    auto fail = [&](int code, const std::string& what) {
      StoreStatus s = Failed(db, code, what);
      Close();
      return s;
    };
    if (sqlite3_db_readonly(db, "main") == 1) {
      Close();
      return {StoreProblem::ReadOnly, WhyReadOnly(path)};
    }
    std::string mode;
    rc = QueryOne(db, "PRAGMA journal_mode=WAL", &mode);  // answers with the mode now in force
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    if (mode != "wal") Log::Warning("Store: " + path + " runs in journal mode '" + mode + "' instead of WAL");
    rc = sqlite3_exec(db, kSynchronous, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous");
    std::string tables;
    rc = QueryOne(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &tables);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    if (tables == "0") {  // only a missing table is created: creating takes the write lock
      rc = sqlite3_exec(db,
                        "CREATE TABLE kv ("
                        " key TEXT PRIMARY KEY NOT NULL,"
                        " type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
                        " value) WITHOUT ROWID",
                        nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return fail(rc, "create table");
    }
    struct {
      sqlite3_stmt** slot;
      const char* sql;
    } statements[] = {
        {&set, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)"},
        {&del, "DELETE FROM kv WHERE key = ?1"},
        {&delAll, "DELETE FROM kv"},
    };
    for (auto& s : statements) {
      rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
      if (rc != SQLITE_OK) return fail(rc, "prepare");
    }
    return {};
  }

  // Writes or deletes one key; SQLITE_DONE on success.
  int WriteRow(const std::string& key, const Value& v) {
    sqlite3_stmt* stmt = v.kind == Kind::Deleted ? del : set;
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (v.kind != Kind::Deleted) {
      sqlite3_bind_int(stmt, 2, static_cast<int>(v.kind));
      switch (v.kind) {
        case Kind::Int: sqlite3_bind_int64(stmt, 3, v.i); break;
        case Kind::Float: sqlite3_bind_double(stmt, 3, v.f); break;
        default: sqlite3_bind_text(stmt, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
      }
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
  }

  // Saves everything held back in one transaction; on failure keeps it all held and sets `status`.
  bool Flush() {
    if (!Unsaved()) return true;
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && pendingClear) {
      sqlite3_reset(delAll);
      rc = sqlite3_step(delAll) == SQLITE_DONE ? SQLITE_OK : sqlite3_reset(delAll);
      sqlite3_reset(delAll);
    }
    for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) {
      auto v = values.find(*it);
      int step = WriteRow(*it, v == values.end() ? Value{} : v->second);
      rc = step == SQLITE_DONE ? SQLITE_OK : step;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      status = Failed(db, rc, "save");
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    for (const std::string& key : pending) {
      auto v = values.find(key);
      if (v != values.end() && v->second.kind == Kind::Deleted) values.erase(v);
    }
    pending.clear();
    pendingClear = false;
    return true;
  }

  // Said once per stretch of failures: the file, the kind of problem and what SQLite said.
  void ReportCannotSave() {
    Log::Error("Store: database " + path + " is " + ToString(status.problem) + " (" + status.reason +
               "); progress cannot be saved" +
               (mayWrite ? " for now: it is kept in memory and saved as soon as the file can be written"
                         : " this session: it is kept in memory only"));
  }

  // Called with the mutex held after a write could not go to the file.
  void HoldBack() {
    if (!mayWrite || retrying || stopping) return;
    if (retry.joinable()) retry.join();  // a finished earlier retry
    retrying = true;
    retry = std::thread([this] { RetryLoop(); });
  }

  void RetryLoop() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
      wake.wait_for(lock, kRetryInterval, [this] { return stopping; });
      if (stopping) break;
      if (TrySave()) {
        Log::Message("Store: values held in memory are now saved to " + path);
        break;
      }
    }
    retrying = false;
  }

  // With the mutex held: connects when needed and saves what is held back.
  bool TrySave() {
    if (!mayWrite || path.empty()) return !Unsaved();
    if (!db) {
      StoreStatus s = Connect(kWriteBusyTimeoutMs);
      if (s.problem != StoreProblem::None) {
        status = s;
        return false;
      }
    }
    if (!Flush()) return false;
    status = {};
    return true;
  }

  // --- the store's operations ---

  std::optional<Value> Read(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = values.find(key);
    if (it == values.end() || it->second.kind == Kind::Deleted) return std::nullopt;
    return it->second;
  }

  void Write(const std::string& key, Value v) {
    std::lock_guard<std::mutex> lock(mutex);
    if (path.empty()) {  // memory only
      if (v.kind == Kind::Deleted)
        values.erase(key);
      else
        values[key] = std::move(v);
      return;
    }
    values[key] = v;
    if (db && !Unsaved()) {
      int rc = WriteRow(key, v);
      if (rc == SQLITE_DONE) {
        if (v.kind == Kind::Deleted) values.erase(key);
        return;
      }
      status = Failed(db, rc, "write '" + key + "'");
      pending.insert(key);
      ReportCannotSave();
      HoldBack();
      return;
    }
    pending.insert(key);  // already held back: the retry saves it with the rest
    HoldBack();
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    values.clear();
    if (path.empty()) return;
    pending.clear();
    pendingClear = true;
    if (db && TrySave()) return;
    HoldBack();
  }
};

namespace {
// Reads the main file alone, without locks or side files (SQLite's immutable mode).
StoreStatus ReadStanding(const std::string& vfs, const std::string& file, Rows* out) {
  sqlite3* reader = nullptr;
  std::string uri = "file:";
  for (char ch : file) {
    if (ch == '?' || ch == '#' || ch == '%') {
      char esc[4];
      std::snprintf(esc, sizeof esc, "%%%02X", static_cast<unsigned char>(ch));
      uri += esc;
    } else {
      uri += ch;
    }
  }
  uri += "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           vfs.empty() ? nullptr : vfs.c_str());
  if (rc != SQLITE_OK) {
    sqlite3_close(reader);
    return {Classify(nullptr, rc), "open: " + std::string(sqlite3_errstr(rc))};
  }
  Rows rows;
  StoreStatus status = ReadAll(reader, &rows);
  sqlite3_close(reader);
  if (status.problem == StoreProblem::None) *out = std::move(rows);
  return status;
}
}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->impl_ = std::make_unique<Impl>();
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& directory, const OpenOptions& options) {
  std::unique_ptr<KeyValueStore> store = OpenInMemory();
  Impl& impl = *store->impl_;
  impl.vfs = options.vfs;
  const std::string inMemory = "; keeping values in memory for this session, progress cannot be saved";

  std::error_code ec;
  fs::create_directories(directory, ec);
  if (!fs::is_directory(directory, ec)) {
    impl.status = {StoreProblem::Unavailable, "data folder " + directory + " cannot be made" +
                                                  (ec ? " (" + ec.message() + ")" : "")};
    Log::Error("Store: " + impl.status.reason + inMemory);
    return store;
  }
  const std::string file = (fs::path(directory) / kFileName).string();
  impl.path = file;
  store->path_ = file;

  // First read what the file holds, through a connection that needs no write access.
  Rows rows;
  StoreStatus read;
  bool existed = PathExists(file);
  if (existed) {
    sqlite3* reader = nullptr;
    int rc = fs::is_directory(file, ec) ? SQLITE_CANTOPEN : impl.OpenConnection(SQLITE_OPEN_READONLY, &reader);
    if (rc != SQLITE_OK) {
      // Something that is not a file is in the way; a file SQLite cannot open at all is left alone.
      read = fs::is_directory(file, ec) ? StoreStatus{StoreProblem::Damaged, "a folder is in the way"}
                                        : StoreStatus{StoreProblem::Unavailable, "open: " + std::string(sqlite3_errstr(rc))};
    } else {
      sqlite3_busy_timeout(reader, kOpenBusyTimeoutMs);
      read = ReadAll(reader, &rows);
      if (read.problem == StoreProblem::Damaged) Salvage(reader, &rows);
      sqlite3_close(reader);
    }
    if (read.problem == StoreProblem::ReadOnly || read.problem == StoreProblem::NoSpace ||
        read.problem == StoreProblem::Unavailable) {
      // A WAL database needs its side files made to be read; where nothing can be made (read-only
      // folder, full disk) the file alone is read as it stands.
      StoreStatus readStanding = ReadStanding(impl.vfs, file, &rows);
      if (readStanding.problem == StoreProblem::None) {
        // Commits still waiting in a -wal are not in what was read: never write over them.
        std::error_code sizeEc;
        if (fs::file_size(file + "-wal", sizeEc) > 0 && !sizeEc) impl.mayWrite = false;
        read = {};
      }
    }
  }

  if (read.problem == StoreProblem::Damaged) {
    std::string movedTo, moveError;
    if (!MoveAside(file, &movedTo, &moveError)) {
      impl.values = std::move(rows);
      impl.mayWrite = false;
      impl.status = {StoreProblem::Damaged, read.reason + "; " + moveError};
      impl.ReportCannotSave();
      return store;
    }
    Log::Error("Store: database " + file + " is damaged (" + read.reason + "); moved it to " + movedTo +
               " and started a fresh database with the " + std::to_string(rows.size()) + " rows that still read");
    // Every salvaged row goes into the fresh file as if just written.
    for (const auto& row : rows) impl.pending.insert(row.first);
    read = {};
  } else if (read.problem != StoreProblem::None) {
    // Locked for reading, or unreadable: the file is kept as it is and not written this session.
    impl.mayWrite = false;
    impl.status = read;
    impl.ReportCannotSave();
    return store;
  }
  impl.values = std::move(rows);

  std::lock_guard<std::mutex> lock(impl.mutex);
  StoreStatus connected = impl.Connect(kOpenBusyTimeoutMs);
  if (connected.problem == StoreProblem::None && !impl.Flush()) connected = impl.status;
  if (connected.problem != StoreProblem::None) {
    impl.Close();
    impl.status = connected;
    impl.ReportCannotSave();
    impl.HoldBack();
    return store;
  }
  sqlite3_busy_timeout(impl.db, kWriteBusyTimeoutMs);
  return store;
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::IsPersistent() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->db && !impl_->Unsaved();
}

StoreStatus KeyValueStore::Status() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->status;
}

bool KeyValueStore::RetryNow() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->TrySave();
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) {
  std::optional<Value> v = impl_->Read(key);
  return v && v->kind == Kind::Int ? static_cast<int>(v->i) : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  Value v;
  v.kind = Kind::Int;
  v.i = value;
  impl_->Write(key, std::move(v));
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) {
  std::optional<Value> v = impl_->Read(key);
  return v && v->kind == Kind::Float ? static_cast<float>(v->f) : defaultValue;
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
  Value v;
  v.kind = Kind::Float;
  v.f = value;  // exact as a double, so it reads back bit for bit; SQLite keeps NaN as NULL (reads 0)
  impl_->Write(key, std::move(v));
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
  std::optional<Value> v = impl_->Read(key);
  return v && v->kind == Kind::Text ? v->s : defaultValue;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  Value v;
  v.kind = Kind::Text;
  v.s = value;
  impl_->Write(key, std::move(v));
}

bool KeyValueStore::HasKey(const std::string& key) { return impl_->Read(key).has_value(); }

void KeyValueStore::DeleteKey(const std::string& key) { impl_->Write(key, Value{}); }

void KeyValueStore::DeleteAll() { impl_->Clear(); }

namespace {
std::unique_ptr<KeyValueStore>& CurrentStore() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}
}  // namespace

KeyValueStore& PlayerPrefs::Store() {
  std::unique_ptr<KeyValueStore>& s = CurrentStore();
  if (!s) s = KeyValueStore::OpenInMemory();
  return *s;
}

void PlayerPrefs::Use(std::unique_ptr<KeyValueStore> store) {
  CurrentStore() = store ? std::move(store) : KeyValueStore::OpenInMemory();
}

}  // namespace engine
