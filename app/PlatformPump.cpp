/*
 * Flushes, then delivers, on each sixtieth frame; frames without a notification service aren't
 * counted.
 */
#include "app/PlatformPump.h"

#include "engine/platform/LocalNotificationService.h"
#include "services/Clock.h"

void PlatformPump::FrameBegin() {
  if (!notifications) return;
  if (++frames_ < CheckEveryFrames) return;
  frames_ = 0;
  notifications->Flush();
  notifications->Deliver(Clock::Now());
}
