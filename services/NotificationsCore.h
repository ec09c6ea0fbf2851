#pragma once
// Local reminders: seven daily-coin reminders and one come-back reminder, planned from "now"
// whenever the game asks, so they only fire while the player stays away. Nothing is registered,
// planned or cleared until the authorisation gate has passed (two normal levels won).
#include <functional>
#include <optional>

#include "engine/core/Routine.h"

class NotificationsCore {
 public:
  NotificationsCore() = delete;

  static bool authorizationPassed;
  static constexpr int AndroidD3NotiID = 123;
  static constexpr int AndroidDailyCoinNotiIDStart = 137;
  static constexpr int DailyCoinNotiCount = 7;

  static bool NotificationEnabled() { return true; }
  // LastFinishedLevel > 0.
  static bool IsLevelGoodForNoti();
  // Set by the game controller while it exists: whether its active level is far enough (a level
  // root with levelIndex > 0). Without a controller the gate does not ask.
  static std::function<bool()> gameGate;

  // Waits (every frame) for the gate, one more frame, then authorises and calls onComplete.
  // Run it on a component that lives long enough (the start-up runs it on Bootstrap).
  static engine::Routine RequestAuthorization(std::function<void()> onComplete);
  static void Init();
  static void PostInit();
  static void ClearAll();
  // Hours are optional: overrideHours plans from today 00:00 + that many hours instead of from now.
  static void ScheduleDailyCoinNoti(std::optional<double> overrideHours = std::nullopt,
                                    std::optional<double> shiftHour = std::nullopt);
  static void ScheduleD3Noti(std::optional<double> overrideHours = std::nullopt);

  // Tests: back to launch state.
  static void ResetForTests();
};
