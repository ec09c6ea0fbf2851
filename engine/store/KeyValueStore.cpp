#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kFileName = "tumblora.db";
// How long a locked database is waited for, on open and on every write.
constexpr int kBusyTimeoutMs = 2000;

// Value types as stored in the "type" column; a read with another type gives the default.
enum class Kind : int { Int = 0, Float = 1, Text = 2, Deleted = 3 };

struct Value {
  Kind kind = Kind::Deleted;
  long long i = 0;
  double f = 0.0;
  std::string s;
};

// Why an open attempt failed, which decides what is done with the file.
enum class Problem {
  None,
  Damaged,   // not a database, corrupt, wrong schema, cannot be opened for writing: move it aside
  Locked,    // still locked after the busy timeout: move it aside as well
  Unusable,  // the device, not the file (disk full, I/O error, out of memory): keep the file, use memory
};

struct OpenFailure {
  Problem problem = Problem::None;
  std::string reason;
};

Problem Classify(int rc, bool fileExisted) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Problem::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CONSTRAINT:
      return Problem::Damaged;
    case SQLITE_CANTOPEN:
      // Something is in the way (a folder, a file we may not write); with nothing there the folder
      // itself is the problem and moving aside would not help.
      return fileExisted ? Problem::Damaged : Problem::Unusable;
    default:
      return Problem::Unusable;
  }
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && text != msg) text += std::string(": ") + msg;
  }
  return text;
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

}  // namespace

struct KeyValueStore::Impl {
  std::mutex mutex;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  std::string path;
  // Without a database: every value. With one: writes the database refused, kept so that this session
  // still reads what it wrote, and written out again after the next write that succeeds.
  std::map<std::string, Value> memory;

  ~Impl() { Close(); }

  void Close() {
    for (sqlite3_stmt** s : {&get, &set, &del, &delAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  // One attempt at opening `file` ready for use; on failure everything is closed again.
  OpenFailure TryOpen(const std::string& file) {
    bool existed = PathExists(file);
    OpenFailure fail;
    auto failWith = [&](int rc, const std::string& what) {
      fail.problem = Classify(rc, existed);
      fail.reason = what + ": " + Describe(db, rc);
      Close();
      return fail;
    };
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "open");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) return failWith(SQLITE_READONLY, "open");

    // The first real read of the file: not a database, corrupt pages and locks all show here.
    std::string answer;
    rc = QueryOne(db, "PRAGMA quick_check(1)", &answer);
    if (rc != SQLITE_OK) return failWith(rc, "quick check");
    if (answer != "ok") {
      fail.problem = Problem::Damaged;
      fail.reason = "quick check: " + answer;
      Close();
      return fail;
    }

    // A "kv" table of some other program is not taken over, nor is its file switched to WAL.
    rc = QueryOne(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &answer);
    if (rc != SQLITE_OK) return failWith(rc, "schema");
    if (answer != "0") {
      rc = QueryOne(db, "SELECT key, type, value FROM kv LIMIT 0", nullptr);
      if (rc != SQLITE_OK) return failWith(rc, "schema");
    }

    rc = QueryOne(db, "PRAGMA journal_mode=WAL", &answer);  // answers with the mode now in force
    if (rc != SQLITE_OK) return failWith(rc, "journal mode");
    if (answer != "wal") Log::Warning("Store: " + file + " runs in journal mode '" + answer + "' instead of WAL");

    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "synchronous");

    rc = sqlite3_exec(db,
                      "CREATE TABLE IF NOT EXISTS kv ("
                      " key TEXT PRIMARY KEY NOT NULL,"
                      " type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
                      " value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWith(rc, "schema");

    struct {
      sqlite3_stmt** slot;
      const char* sql;
    } statements[] = {
        {&get, "SELECT type, value FROM kv WHERE key = ?1"},
        {&set, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)"},
        {&del, "DELETE FROM kv WHERE key = ?1"},
        {&delAll, "DELETE FROM kv"},
    };
    for (auto& s : statements) {
      rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
      if (rc != SQLITE_OK) return failWith(rc, "schema");
    }
    path = file;
    return fail;
  }

  // --- database access (db != nullptr) ---

  std::optional<Value> ReadDb(const std::string& key) {
    sqlite3_reset(get);
    sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(get);
    std::optional<Value> result;
    if (rc == SQLITE_ROW) {
      Value v;
      v.kind = static_cast<Kind>(sqlite3_column_int(get, 0));
      switch (v.kind) {
        case Kind::Int: v.i = sqlite3_column_int64(get, 1); break;
        case Kind::Float: v.f = sqlite3_column_double(get, 1); break;
        case Kind::Text: {
          const unsigned char* t = sqlite3_column_text(get, 1);
          int n = sqlite3_column_bytes(get, 1);
          v.s.assign(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
          break;
        }
        default: v.kind = Kind::Deleted; break;
      }
      result = std::move(v);
    } else if (rc != SQLITE_DONE) {
      Log::Error("Store: could not read '" + key + "' from " + path + ": " + Describe(db, rc));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return result;
  }

  // Writes or deletes one key as its own committed transaction; false when the database refused.
  bool WriteDb(const std::string& key, const Value& v, std::string* error) {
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
    if (rc != SQLITE_DONE) *error = Describe(db, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  }

  // Writes held back by an earlier failure go out first, in key order; stops at the first refusal.
  bool FlushPending(std::string* error) {
    while (!memory.empty()) {
      auto it = memory.begin();
      if (!WriteDb(it->first, it->second, error)) return false;
      memory.erase(it);
    }
    return true;
  }

  // --- the store's operations ---

  std::optional<Value> Read(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = memory.find(key);
    if (it != memory.end()) {
      if (it->second.kind == Kind::Deleted) return std::nullopt;
      return it->second;
    }
    if (!db) return std::nullopt;
    std::optional<Value> v = ReadDb(key);
    if (v && v->kind == Kind::Deleted) return std::nullopt;
    return v;
  }

  void Write(const std::string& key, Value v) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!db) {
      if (v.kind == Kind::Deleted)
        memory.erase(key);
      else
        memory[key] = std::move(v);
      return;
    }
    bool hadPending = !memory.empty();
    std::string error;
    bool ok = FlushPending(&error) && WriteDb(key, v, &error);
    if (ok) {
      if (hadPending) Log::Message("Store: values held in memory are now saved to " + path);
      return;
    }
    memory[key] = std::move(v);
    // One report per failing stretch, not one per write.
    if (!hadPending)
      Log::Error("Store: could not write '" + key + "' to " + path + " (" + error +
                 "); holding unsaved values in memory until a write succeeds");
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    memory.clear();
    if (!db) return;
    sqlite3_reset(delAll);
    int rc = sqlite3_step(delAll);
    if (rc != SQLITE_DONE) Log::Error("Store: could not clear " + path + ": " + Describe(db, rc));
    sqlite3_reset(delAll);
  }
};

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->impl_ = std::make_unique<Impl>();
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& directory) {
  std::unique_ptr<KeyValueStore> store = OpenInMemory();
  Impl& impl = *store->impl_;
  const std::string inMemory = "; keeping values in memory for this session, nothing will be saved";

  std::error_code ec;
  fs::create_directories(directory, ec);
  if (!fs::is_directory(directory, ec)) {
    Log::Error("Store: data folder " + directory + " cannot be made" + (ec ? " (" + ec.message() + ")" : "") +
               inMemory);
    return store;
  }
  std::string file = (fs::path(directory) / kFileName).string();

  OpenFailure fail = impl.TryOpen(file);
  if (fail.problem == Problem::None) {
    store->path_ = file;
    return store;
  }
  if (fail.problem == Problem::Unusable) {
    Log::Error("Store: cannot use database " + file + " (" + fail.reason + ")" + inMemory);
    return store;
  }

  std::string movedTo, moveError;
  if (!MoveAside(file, &movedTo, &moveError)) {
    Log::Error("Store: database " + file + " is " + (fail.problem == Problem::Locked ? "locked" : "damaged") +
               " (" + fail.reason + ") and " + moveError + inMemory);
    return store;
  }
  if (fail.problem == Problem::Locked)
    Log::Error("Store: database " + file + " stayed locked for " + std::to_string(kBusyTimeoutMs / 1000) + " s (" +
               fail.reason + "); moved it to " + movedTo + " and started a fresh database");
  else
    Log::Error("Store: database " + file + " is damaged (" + fail.reason + "); moved it to " + movedTo +
               " and started a fresh database");

  OpenFailure again = impl.TryOpen(file);
  if (again.problem != Problem::None) {
    Log::Error("Store: a fresh database " + file + " cannot be made either (" + again.reason + ")" + inMemory);
    return store;
  }
  store->path_ = file;
  return store;
}

KeyValueStore::~KeyValueStore() = default;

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
