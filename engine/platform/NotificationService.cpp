#include "engine/platform/NotificationService.h"

#include "engine/platform/LocalNotificationService.h"

namespace engine {

namespace {
NotificationService* gInstance = nullptr;
}

NotificationService& NotificationService::Get() {
  static LocalNotificationService fallback;
  return gInstance ? *gInstance : fallback;
}

void NotificationService::SetInstance(NotificationService* service) { gInstance = service; }

}  // namespace engine
