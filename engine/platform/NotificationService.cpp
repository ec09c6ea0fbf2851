/*
 * Routes callers to the installed service, else to one shared fallback.
 */
#include "engine/platform/NotificationService.h"

#include "engine/platform/LocalNotificationService.h"

namespace engine {

namespace {
NotificationService* gNotifications = nullptr;
}

NotificationService& NotificationService::Get() {
  // Constructed on the first Get() even when a service is installed; lives until exit.
  static LocalNotificationService fallback;
  return gNotifications ? *gNotifications : fallback;
}

void NotificationService::SetInstance(NotificationService* service) { gNotifications = service; }

}  // namespace engine
