#pragma once
// Keeps the local notification service in step with the game every frame: a schedule change that
// met a locked database is written as soon as it can be, and a notification whose time has come on
// the game's clock is delivered (the client shows delivered ones as toasts).
#include "engine/core/Engine.h"

namespace engine {
class LocalNotificationService;
}

class PlatformPump : public engine::EngineSystem {
 public:
  // Frames between checks: once a second at 60 frames a second is plenty for minute-exact times.
  static constexpr int CheckEveryFrames = 60;

  int Order() const override { return -190; }
  void FrameBegin() override;

  engine::LocalNotificationService* notifications = nullptr;

 private:
  int frames_ = 0;
};
