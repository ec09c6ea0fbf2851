#pragma once
// The device's local-notification service: channels, notifications with an explicit identifier and
// a local fire time, cancellation. One instance serves the process (SetInstance by the application;
// Get() falls back to an in-memory LocalNotificationService).
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/LocalDateTime.h"

namespace engine {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  enum class Importance { Low, Default, High } importance = Importance::Default;
  bool lockScreenPublic = false;
  bool showBadge = true;
  bool enableLights = true;
  bool enableVibration = true;
  bool canBypassDnd = false;
};

struct LocalNotification {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::string group;
  bool groupSummary = false;
  LocalDateTime fireTime;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  static NotificationService& Get();
  static void SetInstance(NotificationService* service);  // not owned; nullptr: the fallback

  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Plans the notification; false (with a reason) when the service refuses it.
  virtual bool Send(const LocalNotification& n, std::string* error) = 0;
  // Cancels a planned or pending notification with this identifier.
  virtual void CancelScheduled(int id) = 0;
  // Removes a displayed notification with this identifier.
  virtual void CancelDisplayed(int id) = 0;
  virtual void CancelAll() = 0;
  // Everything planned, in fire-time order.
  virtual std::vector<LocalNotification> Scheduled() const = 0;
  virtual std::vector<NotificationChannel> Channels() const = 0;

  Event<const LocalNotification&>& NotificationReceived() { return received_; }

 protected:
  Event<const LocalNotification&> received_;
};

}  // namespace engine
