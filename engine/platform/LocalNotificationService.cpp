/*
 * Keeps the planned notifications in a list and mirrors that list into a database table. A change
 * to the list goes through Changed, which marks it dirty and tries Flush at once; a failed write
 * leaves the mark for a later Flush or the destructor. The constructor reads the table back, and
 * Deliver moves entries to the displayed list as their time comes. Channels and displayed
 * notifications are not stored.
 */
#include "engine/platform/LocalNotificationService.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr const char* kNotificationsSchema =
    "CREATE TABLE IF NOT EXISTS notifications ("
    " id INTEGER PRIMARY KEY,"
    " channel TEXT NOT NULL,"
    " title TEXT NOT NULL,"
    " text TEXT NOT NULL,"
    " small_icon TEXT NOT NULL,"
    " large_icon TEXT NOT NULL,"
    " group_key TEXT NOT NULL,"
    " group_summary INTEGER NOT NULL,"
    " fire_time TEXT NOT NULL)";
}  // namespace

LocalNotificationService::LocalNotificationService(const std::string& databasePath) {
  std::string error;
  db_ = SqliteConnection::Open(databasePath, &error);
  if (!db_) {
    Log::Warning("Notification schedule is kept in memory only: " + error);
    return;
  }
  // Creates the table in a new file, so the query below has one to read.
  SqliteConnection::Result r = db_->Exec(kNotificationsSchema);
  if (!r.Ok()) {
    Log::Warning("Notification schedule in " + databasePath + " cannot be read: " + r.reason);
    return;
  }
  auto rows = db_->Query(
      "SELECT id, channel, title, text, small_icon, large_icon, group_key, group_summary, fire_time "
      "FROM notifications ORDER BY fire_time, id",
      {}, &r);
  if (!r.Ok()) Log::Warning("Notification schedule in " + databasePath + " cannot be read: " + r.reason);
  for (auto& row : rows) {
    LocalNotification n;
    n.id = static_cast<int>(SqliteConnection::AsInt(row[0]));
    n.channel = SqliteConnection::AsText(row[1]);
    n.title = SqliteConnection::AsText(row[2]);
    n.text = SqliteConnection::AsText(row[3]);
    n.smallIcon = SqliteConnection::AsText(row[4]);
    n.largeIcon = SqliteConnection::AsText(row[5]);
    n.group = SqliteConnection::AsText(row[6]);
    n.groupSummary = SqliteConnection::AsInt(row[7]) != 0;
    auto t = LocalDateTime::Parse(SqliteConnection::AsText(row[8]));
    // A row left out of the list also leaves the table at the next successful Flush, which
    // rewrites it from the list.
    if (!t) {
      Log::Warning("Notification schedule: notification " + std::to_string(n.id) + " has a damaged fire time '" +
                   SqliteConnection::AsText(row[8]) + "' and was skipped");
      continue;
    }
    n.fireTime = *t;
    scheduled_.push_back(n);
  }
}

LocalNotificationService::~LocalNotificationService() {
  if (dirty_ && !Flush()) Log::Warning("Notification schedule: the last change could not be written");
}

void LocalNotificationService::Changed() {
  if (!db_) return;  // a schedule in memory only has nothing to write
  // Marked before the write, since Flush does nothing while the schedule is not dirty.
  dirty_ = true;
  Flush();
}

bool LocalNotificationService::Flush() {
  // Without a database dirty_ stays false, because Changed returns before setting it, so the
  // answer is true there as well.
  if (!dirty_ || !db_) return !dirty_;
  std::vector<std::pair<std::string, std::vector<SqliteConnection::Value>>> statements;
  // Everything goes in one transaction: a delete without its inserts would leave the next launch
  // an empty schedule. The schema comes first in case the table could not be made at start.
  statements.push_back({kNotificationsSchema, {}});
  statements.push_back({"DELETE FROM notifications", {}});
  for (const LocalNotification& n : scheduled_)
    statements.push_back({"INSERT OR REPLACE INTO notifications (id, channel, title, text, small_icon, large_icon, "
                          "group_key, group_summary, fire_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {int64_t{n.id}, n.channel, n.title, n.text, n.smallIcon, n.largeIcon, n.group,
                           int64_t{n.groupSummary ? 1 : 0}, n.fireTime.ToString()}});
  SqliteConnection::Result r = db_->Transaction(statements);
  if (r.Ok()) {
    dirty_ = false;
    return true;
  }
  // Logged once, as Flush runs again every frame and would repeat the line. Any status but Failed
  // leaves the change pending in silence.
  if (r.status == SqliteConnection::Status::Failed && !warned_) {
    warned_ = true;
    Log::Warning("Notification schedule cannot be written to " + db_->Path() + ": " + r.reason +
                 " (kept in memory, tried again later)");
  }
  return false;
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
  // Registering an id again overwrites its channel in place, so the order of first registration is
  // kept.
  for (auto& c : channels_)
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  channels_.push_back(channel);
}

bool LocalNotificationService::Send(const LocalNotification& n, std::string* error) {
  // Refused before the list is touched, so a planned notification with the same id stays.
  if (failSends_) {
    if (error) *error = "notification service unavailable";
    return false;
  }
  // A new notification with a planned identifier replaces the planned one.
  scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), [&](auto& s) { return s.id == n.id; }),
                   scheduled_.end());
  scheduled_.push_back(n);
  Changed();
  return true;
}

void LocalNotificationService::CancelScheduled(int id) {
  size_t before = scheduled_.size();
  scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), [&](auto& s) { return s.id == id; }),
                   scheduled_.end());
  // Cancelling an unknown id costs no rewrite of the table.
  if (scheduled_.size() != before) Changed();
}

void LocalNotificationService::CancelDisplayed(int id) {
  displayed_.erase(std::remove_if(displayed_.begin(), displayed_.end(), [&](auto& s) { return s.id == id; }),
                   displayed_.end());
}

void LocalNotificationService::CancelAll() {
  // Displayed notifications are not stored, so clearing those alone needs no write.
  bool had = !scheduled_.empty();
  scheduled_.clear();
  displayed_.clear();
  if (had) Changed();
}

std::vector<LocalNotification> LocalNotificationService::Scheduled() const {
  auto out = scheduled_;
  // The list is copied and only the copy sorted; stable, so equal fire times keep their list
  // order.
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.fireTime < b.fireTime; });
  return out;
}

void LocalNotificationService::Deliver(const LocalDateTime& now) {
  // Collected first and announced after the loop, since a listener that sends or cancels changes
  // scheduled_ and would invalidate the iterator.
  std::vector<LocalNotification> due;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    // A fire time equal to now is already due.
    if (!(now < it->fireTime)) {
      due.push_back(*it);
      it = scheduled_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  // Tried before the listeners run; once written, the next launch does not fire these again.
  Changed();
  for (auto& n : due) {
    // Listed before the event, so a listener can already cancel it. The listener gets the element
    // of due, which stays valid if displayed_ changes.
    displayed_.push_back(n);
    received_.Invoke(n);
  }
}

}  // namespace engine
