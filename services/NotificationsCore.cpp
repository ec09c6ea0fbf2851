/*
 * Plans local reminders behind one shared flag, authorizationPassed. RequestAuthorization sets the
 * flag once the player has got far enough and then calls its callback, which is the place to run
 * Init so that the channel exists before anything is sent. Until then the other service calls
 * return without effect. Reminders use fixed ids, so planning again replaces the earlier ones.
 */
#include "services/NotificationsCore.h"

#include <fmt/format.h>

#include "corvane/SuperLog.h"
#include "economy/GamePrefs.h"
#include "engine/core/Random.h"
#include "engine/platform/NotificationService.h"
#include "services/Clock.h"

bool NotificationsCore::authorizationPassed = false;
std::function<bool()> NotificationsCore::gameGate;

namespace {
// Kept apart from authorizationPassed so that repeated Init calls register the channel again but
// add the logging handler once.
bool receivedSubscribed = false;

engine::LocalNotification Base(int id, const engine::LocalDateTime& fire) {
  engine::LocalNotification n;
  n.id = id;
  n.channel = "generic";
  n.title = "Tumblora";
  n.smallIcon = "noti_icon_small";
  n.largeIcon = "noti_icon_large";
  n.group = "Tumblora";
  n.groupSummary = true;
  n.fireTime = fire;
  return n;
}

// Clears both the pending and the already shown notification of this id, so a new plan does not
// leave an old reminder on screen.
void CancelEverywhere(engine::NotificationService& s, int id) {
  s.CancelScheduled(id);
  s.CancelDisplayed(id);
}
}  // namespace

bool NotificationsCore::IsLevelGoodForNoti() { return GamePrefs::LastFinishedLevel() > 0; }

engine::Routine NotificationsCore::RequestAuthorization(std::function<void()> onComplete) {
  if (!NotificationEnabled()) co_return;
  // Both conditions are checked again on each poll, and an empty gameGate counts as passed.
  co_await engine::WaitUntil([] { return IsLevelGoodForNoti() && (!gameGate || gameGate()); });
  co_await engine::NextFrame();
  // Set before the callback, because Init returns early while the flag is false.
  authorizationPassed = true;
  if (onComplete) onComplete();
}

void NotificationsCore::Init() {
  if (!authorizationPassed) return;
  Corvane::LogTag("Core", "Init Notifications...");
  engine::NotificationChannel c;
  c.id = "generic";
  c.name = "Generic Channel";
  c.description = "Generic";
  c.importance = engine::NotificationChannel::Importance::High;
  c.lockScreenPublic = true;
  c.showBadge = false;
  c.enableLights = false;
  c.enableVibration = false;
  c.canBypassDnd = false;
  engine::NotificationService& s = engine::NotificationService::Get();
  s.RegisterChannel(c);
  if (!receivedSubscribed) {
    receivedSubscribed = true;
    s.NotificationReceived().Add([](const engine::LocalNotification& n) {
      Corvane::LogTag("Core.Noti", fmt::format("Notification received: {0}", n.id));
    });
  }
}

void NotificationsCore::PostInit() {
  if (!authorizationPassed) return;
  ClearAll();
}

void NotificationsCore::ClearAll() {
  if (!authorizationPassed) return;
  engine::NotificationService::Get().CancelAll();
}

void NotificationsCore::ScheduleDailyCoinNoti(std::optional<double> overrideHours, std::optional<double> shiftHour) {
  if (!authorizationPassed) return;
  Corvane::LogTag("Core.Noti", "Scheduling daily coin notification");
  const engine::LocalDateTime now = Clock::Now();
  // At 21:30 on 5 May, no override gives 21:30 on 6 May, while an override of 10 gives 10:00 on 6
  // May. A shift of 2 would then move that to 12:00.
  engine::LocalDateTime base = overrideHours ? now.Date().AddDays(1).AddHours(*overrideHours) : now.AddDays(1);
  if (shiftHour) base = base.AddHours(*shiftHour);
  base = base.RoundedToMilliseconds();
  Corvane::LogTag("Core.Noti", fmt::format("Next noti: {0} {1}", base.ShortDate(), base.ShortTime()));
  engine::NotificationService& s = engine::NotificationService::Get();
  for (int k = 0; k < DailyCoinNotiCount; ++k) {
    // The ids run from 137 to 143, one day apart: the first fires at base and the last six days
    // later.
    int id = AndroidDailyCoinNotiIDStart + k;
    CancelEverywhere(s, id);
    engine::LocalNotification n = Base(id, base.AddDays(k));
    n.text = "Your daily coin is ready! Tap to receive.";
    std::string error;
    // A failed send is logged and the loop goes on, so one error does not cost the remaining days.
    if (!s.Send(n, &error)) Corvane::LogTagError("Core.Noti", fmt::format("Notification {0} failed: {1}", id, error));
  }
}

void NotificationsCore::ScheduleD3Noti(std::optional<double> overrideHours) {
  if (!authorizationPassed) return;
  Corvane::LogTag("Core.Noti", "Scheduling D3 notification");
  // Drawn once per planning call, giving each text an even chance.
  std::string text = engine::Random::Global().Value() < 0.5f ? "Don't miss out on amazing flips!"
                                                             : "Your flippers miss you :(";
  const engine::LocalDateTime now = Clock::Now();
  // Three days ahead in both forms: the override counts its hours from midnight of that day,
  // otherwise the current time of day is kept.
  const engine::LocalDateTime fire =
      (overrideHours ? now.Date().AddDays(3).AddHours(*overrideHours) : now.AddDays(3)).RoundedToMilliseconds();
  engine::NotificationService& s = engine::NotificationService::Get();
  CancelEverywhere(s, AndroidD3NotiID);
  engine::LocalNotification n = Base(AndroidD3NotiID, fire);
  n.text = text + " " + "Tap to come play!";
  std::string error;
  if (!s.Send(n, &error))
    Corvane::LogTagError("Core.Noti", fmt::format("Notification {0} failed: {1}", AndroidD3NotiID, error));
}

// receivedSubscribed stays as it is, so an Init after the reset does not add a second handler.
void NotificationsCore::ResetForTests() {
  authorizationPassed = false;
  gameGate = nullptr;
}
