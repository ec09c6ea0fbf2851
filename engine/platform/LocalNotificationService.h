#pragma once
// Local notifications kept as a schedule file in the data folder (notifications.json), rewritten
// at every change, so a second launch sees what the first one planned. Without a file the schedule
// lives in memory. Nothing is ever shown: Deliver(now) moves what is due to the displayed list and
// raises the received event, for tests and the runner.
#include <string>
#include <vector>

#include "engine/platform/NotificationService.h"

namespace engine {

class LocalNotificationService : public NotificationService {
 public:
  LocalNotificationService() = default;
  // Loads the schedule from the file if it exists; a damaged file is logged and ignored.
  explicit LocalNotificationService(std::string file);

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

 private:
  void Save() const;
  std::string file_;
  std::vector<NotificationChannel> channels_;
  std::vector<LocalNotification> scheduled_;
  std::vector<LocalNotification> displayed_;
  bool failSends_ = false;
};

}  // namespace engine
