#pragma once
// Local notifications kept in the "notifications" table of the game's database (one row per
// identifier: channel, title, text, icons, group, fire time), rewritten at every change, so a
// second launch sees what the first one planned. Without a database the schedule lives in memory.
// A change that meets a locked database stays pending and is written by a later Flush (every
// frame); the schedule in memory is always the truth. Deliver(now) moves what is due to the
// displayed list and raises the received event (the client shows it as a toast).
#include <string>
#include <vector>

#include <memory>

#include "engine/platform/NotificationService.h"
#include "engine/platform/SqliteConnection.h"

namespace engine {

class LocalNotificationService : public NotificationService {
 public:
  LocalNotificationService() = default;
  // Loads the schedule from the database file (created when missing); rows that cannot be read are
  // logged and skipped, a database that cannot be opened leaves the schedule in memory.
  explicit LocalNotificationService(const std::string& databasePath);
  ~LocalNotificationService() override;

  void RegisterChannel(const NotificationChannel& channel) override;
  bool Send(const LocalNotification& n, std::string* error) override;
  void CancelScheduled(int id) override;
  void CancelDisplayed(int id) override;
  void CancelAll() override;
  std::vector<LocalNotification> Scheduled() const override;
  std::vector<NotificationChannel> Channels() const override { return channels_; }

  const std::vector<LocalNotification>& Displayed() const { return displayed_; }
  // Fires every planned notification whose time is at or before now.
  void Deliver(const LocalDateTime& now);
  // Makes Send fail (to exercise the callers' error paths).
  void SetFailSends(bool fail) { failSends_ = fail; }
  // Writes a pending change; true when the table matches the schedule.
  bool Flush();
  bool IsPersistent() const { return db_ != nullptr; }

 private:
  void Changed();
  std::unique_ptr<SqliteConnection> db_;
  bool dirty_ = false;
  bool warned_ = false;
  std::vector<NotificationChannel> channels_;
  std::vector<LocalNotification> scheduled_;
  std::vector<LocalNotification> displayed_;
  bool failSends_ = false;
};

}  // namespace engine
