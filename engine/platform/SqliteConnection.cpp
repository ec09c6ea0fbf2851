/*
 * Runs parameterised SQL on one SQLite handle and reduces the library's codes to Ok, Busy or
 * Failed. Exec, Query and Transaction all go through Run, which prepares, binds, steps and
 * finalizes a single statement, so no statement outlives its call. Open sets the lock timeout and
 * the journal modes before handing the connection out. Nothing here retries: a Busy result goes
 * straight back to the caller.
 */
#include "engine/platform/SqliteConnection.h"

#include <sqlite3.h>

namespace engine {

namespace {
SqliteConnection::Status StatusOf(int rc) {
  // The low byte holds the primary code and extended codes add detail above it, so
  // SQLITE_BUSY_SNAPSHOT (517 = 2 * 256 + 5) still counts as Busy.
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return SqliteConnection::Status::Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return SqliteConnection::Status::Busy;
    default: return SqliteConnection::Status::Failed;
  }
}

std::string Reason(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db) {
    const char* msg = sqlite3_errmsg(db);
    if (msg && text != msg) text += std::string(": ") + msg;
  }
  return text;
}
}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path, std::string* error) {
  std::unique_ptr<SqliteConnection> c(new SqliteConnection());
  c->path_ = path;
  int rc = sqlite3_open_v2(path.c_str(), &c->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually supplies a handle even when opening fails, so the message can be read from
    // it; the destructor then closes it on return.
    if (error) *error = path + ": " + Reason(c->db_, rc);
    return nullptr;
  }
  // Never wait for a lock: the caller retries on a later frame.
  sqlite3_busy_timeout(c->db_, 0);
  // The key-value store's connection already keeps the file in WAL; this only matters when ours
  // comes first. A busy answer here is harmless: the mode is a property of the file.
  c->Exec("PRAGMA journal_mode=WAL");
  c->Exec("PRAGMA synchronous=NORMAL");
  return c;
}

SqliteConnection::~SqliteConnection() {
  if (db_) sqlite3_close_v2(db_);
}

SqliteConnection::Result SqliteConnection::Run(const std::string& sql, const std::vector<Value>& params,
                                               std::vector<Row>* rows) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    Result r{StatusOf(rc), Reason(db_, rc)};
    // StatusOf maps DONE and ROW to Ok, but no statement exists on this path, so it must not
    // report success.
    if (r.status == Status::Ok) r.status = Status::Failed;
    return r;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1: params[0] goes to the first placeholder.
    const int at = static_cast<int>(i) + 1;
    const Value& v = params[i];
    if (const auto* n = std::get_if<int64_t>(&v)) {
      sqlite3_bind_int64(st, at, *n);
    } else if (const auto* d = std::get_if<double>(&v)) {
      sqlite3_bind_double(st, at, *d);
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
      sqlite3_bind_text(st, at, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(st, at);
    }
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Without a row sink the loop still steps to the end, so the statement runs to completion.
    if (!rows) continue;
    Row row;
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, c))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
        case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
        default: {
          // Text and blobs both arrive here; a null pointer becomes an empty string.
          const unsigned char* t = sqlite3_column_text(st, c);
          row.emplace_back(std::string(t ? reinterpret_cast<const char*>(t) : ""));
        }
      }
    }
    rows->push_back(std::move(row));
  }
  // The message is read before finalizing, since later calls on the connection may replace it.
  Result r{StatusOf(rc), rc == SQLITE_DONE ? std::string() : Reason(db_, rc)};
  sqlite3_finalize(st);
  return r;
}

SqliteConnection::Result SqliteConnection::Exec(const std::string& sql, const std::vector<Value>& params) {
  return Run(sql, params, nullptr);
}

std::vector<SqliteConnection::Row> SqliteConnection::Query(const std::string& sql, const std::vector<Value>& params,
                                                           Result* result) {
  std::vector<Row> rows;
  // Rows read before a failure are still returned, so only the result tells a complete answer from
  // a partial one.
  Result r = Run(sql, params, &rows);
  if (result) *result = r;
  return rows;
}

SqliteConnection::Result SqliteConnection::Transaction(
    const std::vector<std::pair<std::string, std::vector<Value>>>& statements) {
  // IMMEDIATE asks for the write lock up front, so a competing writer shows up before any
  // statement has run.
  Result begin = Exec("BEGIN IMMEDIATE");
  if (!begin.Ok()) return begin;
  for (const auto& [sql, params] : statements) {
    Result r = Exec(sql, params);
    if (!r.Ok()) {
      Exec("ROLLBACK");
      return r;
    }
  }
  Result commit = Exec("COMMIT");
  // A COMMIT that comes back Busy leaves the transaction open; rolling back lets the next BEGIN
  // work, and the caller still gets the commit's status.
  if (!commit.Ok()) Exec("ROLLBACK");
  return commit;
}

int64_t SqliteConnection::AsInt(const Value& v) {
  if (const auto* n = std::get_if<int64_t>(&v)) return *n;
  // Truncates towards zero: 2.9 gives 2.
  if (const auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(&v)) {
    try {
      // Leading digits are enough ("12abc" gives 12); text without a number, or one out of range,
      // throws and gives 0.
      return std::stoll(*s);
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

std::string SqliteConnection::AsText(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
  // Writes six decimals: 0.5 becomes "0.500000".
  if (const auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  return "";
}

}  // namespace engine
