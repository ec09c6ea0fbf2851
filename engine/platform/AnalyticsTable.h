#pragma once
// The local SDK's analytics log: one row per event in the "analytics_events" table of the game's
// database, written as the event happens, its parameters as a JSON object in their sent order.
// Each launch is a session (1 + the highest one in the table) so a launch can read back its own
// events. A write that meets a locked database is kept and tried again on a later frame (Flush);
// a database that cannot be written at all leaves the events in memory, logged once, and the game
// goes on.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/SqliteConnection.h"

namespace engine {

class AnalyticsTable {
 public:
  struct Row {
    long long session = 0;
    long long seq = 0;    // order within the session
    std::string kind;     // "missionStarted", "missionCompleted", "missionFailed", "log"
    std::string name;     // event name of a log ("" for missions)
    int level = 0;        // mission level argument
    int targetMask = 0;   // of a log
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    nlohmann::ordered_json ToJson() const;  // {"event":"analytics", ...}
  };

  // Opens the database file; a file that cannot be opened gives a table that only keeps events
  // in memory (IsPersistent false) with the reason logged.
  explicit AnalyticsTable(const std::string& databasePath);
  ~AnalyticsTable();

  bool IsPersistent() const { return db_ != nullptr; }
  long long Session() const { return session_; }

  // Records the event (session and seq are filled in) and tries to write it and any waiting ones.
  void Append(Row row);
  // Writes what is waiting; cheap when nothing is. Called every frame.
  void Flush();
  // Events not yet in the database.
  size_t Waiting() const { return waiting_.size(); }

  // This session's rows as stored, in order (what was written; see Waiting for the rest).
  std::vector<Row> StoredRows() const;
  std::vector<Row> StoredRows(long long session) const;

 private:
  bool EnsureSchema();
  std::unique_ptr<SqliteConnection> db_;
  bool schemaReady_ = false;
  bool warned_ = false;
  long long session_ = 1;
  long long nextSeq_ = 1;
  std::vector<Row> waiting_;
};

}  // namespace engine
