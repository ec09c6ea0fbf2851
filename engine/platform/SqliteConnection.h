#pragma once
// A second connection to the game's SQLite database for the platform services' own tables
// (analytics events, the notification schedule). It never waits for a lock: a statement that meets
// a locked database comes back Busy at once, so the caller can keep its data and try again on a
// later frame instead of stalling one. WAL lets it write next to the key-value store's connection.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class SqliteConnection {
 public:
  using Value = std::variant<std::monostate, int64_t, double, std::string>;
  using Row = std::vector<Value>;

  enum class Status { Ok, Busy, Failed };
  struct Result {
    Status status = Status::Ok;
    std::string reason;  // for Busy and Failed
    bool Ok() const { return status == Status::Ok; }
  };

  // Opens (creating when missing) the database file. Nothing when it cannot be opened at all;
  // the reason goes to *error.
  static std::unique_ptr<SqliteConnection> Open(const std::string& path, std::string* error);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // One statement with ?-parameters bound from `params` (never spliced into the text).
  Result Exec(const std::string& sql, const std::vector<Value>& params = {});
  // Rows of a query; *result (when given) says whether it ran.
  std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {}, Result* result = nullptr);
  // Statements between BEGIN IMMEDIATE and COMMIT; rolled back when one fails.
  Result Transaction(const std::vector<std::pair<std::string, std::vector<Value>>>& statements);

  const std::string& Path() const { return path_; }

  static int64_t AsInt(const Value& v);
  static std::string AsText(const Value& v);

 private:
  SqliteConnection() = default;
  Result Run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows);
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace engine
