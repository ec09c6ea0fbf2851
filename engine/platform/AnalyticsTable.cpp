/*
 * Queues analytics events in memory and writes them in order to an SQLite table. Append stamps a
 * row with the session and the next sequence number, queues it and tries to flush at once. Flush
 * creates the table if needed, inserts from the front of the queue and removes what was written,
 * so a busy or failing database delays events and a later flush resumes where it stopped.
 * StoredRows reads back only what has reached the table.
 */
#include "engine/platform/AnalyticsTable.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr const char* kAnalyticsSchema =
    "CREATE TABLE IF NOT EXISTS analytics_events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " session INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " kind TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " level INTEGER NOT NULL,"
    " target_mask INTEGER NOT NULL,"
    " params TEXT NOT NULL)";
// Beyond this many unwritten events the oldest are dropped: memory must not grow for ever on a
// device whose database is gone.
constexpr size_t kMaxWaiting = 100000;
}  // namespace

// The ordered JSON type keeps insertion order, so the order of these assignments is the order of
// the output. A "log" row carries targetMask and other kinds carry level; an empty name is left
// out.
nlohmann::ordered_json AnalyticsTable::Row::ToJson() const {
  nlohmann::ordered_json j;
  j["event"] = "analytics";
  j["seq"] = seq;
  j["kind"] = kind;
  if (!name.empty()) j["name"] = name;
  if (kind != "log") j["level"] = level;
  if (kind == "log") j["targetMask"] = targetMask;
  j["params"] = params;
  return j;
}

AnalyticsTable::AnalyticsTable(const std::string& databasePath) {
  std::string error;
  db_ = SqliteConnection::Open(databasePath, &error);
  if (!db_) {
    Log::Warning("Analytics are kept in memory only: " + error);
    return;
  }
  if (EnsureSchema()) {
    // MAX over an empty table is NULL, which COALESCE turns into 0, so the first session is 1; if
    // the highest stored is 7, this one is 8.
    auto rows = db_->Query("SELECT COALESCE(MAX(session), 0) FROM analytics_events");
    if (!rows.empty() && !rows[0].empty()) session_ = SqliteConnection::AsInt(rows[0][0]) + 1;
  }
}

AnalyticsTable::~AnalyticsTable() {
  // Last try for the queue: rows still waiting after it are lost with the object, hence the
  // warning.
  Flush();
  if (!waiting_.empty())
    Log::Warning("Analytics: " + std::to_string(waiting_.size()) + " events could not be written to " +
                 (db_ ? db_->Path() : std::string("the database")));
}

bool AnalyticsTable::EnsureSchema() {
  if (schemaReady_) return true;
  if (!db_) return false;
  SqliteConnection::Result r = db_->Exec(kAnalyticsSchema);
  if (r.Ok()) {
    schemaReady_ = true;
  } else if (r.status == SqliteConnection::Status::Failed && !warned_) {
    // Flush shares this flag, so a failure in either place is logged once in all. A busy database
    // is not a failure and logs nothing.
    warned_ = true;
    Log::Warning("Analytics cannot be written to " + db_->Path() + ": " + r.reason +
                 " (kept in memory, tried again later)");
  }
  return schemaReady_;
}

void AnalyticsTable::Append(Row row) {
  row.session = session_;
  row.seq = nextSeq_++;
  // The dropped row has already used its sequence number, so the stored rows show a gap.
  if (waiting_.size() >= kMaxWaiting) waiting_.erase(waiting_.begin());
  waiting_.push_back(std::move(row));
  Flush();
}

void AnalyticsTable::Flush() {
  if (waiting_.empty() || !db_) return;
  if (!EnsureSchema()) return;
  size_t written = 0;
  // If the third of five inserts is busy, written stays 2: two rows are erased below and the other
  // three wait, still in order.
  for (; written < waiting_.size(); ++written) {
    const Row& r = waiting_[written];
    SqliteConnection::Result res = db_->Exec(
        "INSERT INTO analytics_events (session, seq, kind, name, level, target_mask, params) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {int64_t{r.session}, int64_t{r.seq}, r.kind, r.name, int64_t{r.level}, int64_t{r.targetMask},
         r.params.dump()});
    if (res.Ok()) continue;
    if (res.status == SqliteConnection::Status::Failed && !warned_) {
      warned_ = true;
      Log::Warning("Analytics cannot be written to " + db_->Path() + ": " + res.reason +
                   " (kept in memory, tried again later)");
    }
    break;  // busy or failed: keep the rest for a later frame, in order
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<long>(written));
}

std::vector<AnalyticsTable::Row> AnalyticsTable::StoredRows() const { return StoredRows(session_); }

std::vector<AnalyticsTable::Row> AnalyticsTable::StoredRows(long long session) const {
  std::vector<Row> out;
  // Rows that are still waiting do not appear here, so without a usable table the result is empty.
  if (!db_ || !schemaReady_) return out;
  auto rows = db_->Query(
      "SELECT session, seq, kind, name, level, target_mask, params FROM analytics_events "
      "WHERE session = ? ORDER BY seq",
      {int64_t{session}});
  for (auto& r : rows) {
    Row row;
    row.session = SqliteConnection::AsInt(r[0]);
    row.seq = SqliteConnection::AsInt(r[1]);
    row.kind = SqliteConnection::AsText(r[2]);
    row.name = SqliteConnection::AsText(r[3]);
    row.level = static_cast<int>(SqliteConnection::AsInt(r[4]));
    row.targetMask = static_cast<int>(SqliteConnection::AsInt(r[5]));
    // With exceptions turned off, bad JSON comes back as a discarded value; an empty object takes
    // its place, so one damaged row does not cost the others.
    row.params = nlohmann::ordered_json::parse(SqliteConnection::AsText(r[6]), nullptr, false);
    if (row.params.is_discarded()) row.params = nlohmann::ordered_json::object();
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace engine
