#pragma once
// Watches the platform's back key (Escape on desktop). Every frame a press is offered to the
// screens that listen on OnBackKeyPressed; if none of them reports it used, the application quits.
#include <functional>

#include "corvane/SingletonMono.h"
#include "engine/core/Event.h"

class AppHelper : public Corvane::SingletonMono<AppHelper> {
 public:
  static engine::Event<> OnBackKeyPressed;
  static bool thisFrameBackKeyUsed;

  // A handler that acted on the key calls this.
  static void BackKeyUsed() { thisFrameBackKeyUsed = true; }

  // The back key is Escape from the input system; an extra source may be installed (platforms
  // whose back key arrives elsewhere): true when it went down this frame.
  static std::function<bool()> backKeySource;
  // Presses the back key for the next frame (bot, replay, tests).
  static void PressBackKey() { pendingPress_ = true; }

  void Update() override;

 private:
  static bool pendingPress_;
};
