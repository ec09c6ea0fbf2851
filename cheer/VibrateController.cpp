/*
 * Maps game events to haptic patterns and keeps the haptics service in step with the vibration
 * setting. The first pattern, settings change or state query runs FirstUse, which takes the
 * service up or releases it. Play then checks the setting for each pattern, while coins go through
 * their own rate limit.
 */
#include "cheer/VibrateController.h"

#include "corvane/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/platform/HapticsService.h"

namespace {

bool firstUseDone = false;
bool initialised = false;

void FirstUse() {
  if (firstUseDone) return;
  firstUseDone = true;
  VibrateController::LastCoinVibrateTime = -999.0f;
  initialised = VibrateController::On();
  if (initialised)
    engine::HapticsService::Get().Initialize();
  else
    engine::HapticsService::Get().Release();
}

void Play(engine::HapticPattern pattern) {
  FirstUse();
  if (!VibrateController::On()) return;
  engine::HapticsService::Get().Play(pattern);
}

// With no engine running the time stays 0, so one coin pattern can play and the following ones
// fall inside the interval.
float RealNow() {
  return engine::Engine::HasCurrent() ? static_cast<float>(engine::Engine::Current().RealTime()) : 0.0f;
}

}  // namespace

float VibrateController::LastCoinVibrateTime = -999.0f;

bool VibrateController::On() { return Corvane::GameSettings::Vibration(); }

bool VibrateController::IsInitialised() {
  FirstUse();
  return initialised;
}

void VibrateController::OnVibrationSettingsChanged() {
  FirstUse();
  if (!On()) {
    initialised = false;
    engine::HapticsService::Get().Release();
    return;
  }
  initialised = true;
  engine::HapticsService::Get().Initialize();
  VibrateStart();
}

void VibrateController::VibrateStart() { Play(engine::HapticPattern::MediumImpact); }
void VibrateController::VibrateJump() { Play(engine::HapticPattern::Success); }
void VibrateController::VibrateFlip() { Play(engine::HapticPattern::MediumImpact); }
void VibrateController::VibrateSeparatedJumpIn() { Play(engine::HapticPattern::LightImpact); }
void VibrateController::VibrateThrowAway() { Play(engine::HapticPattern::Success); }
void VibrateController::VibrateStack() { Play(engine::HapticPattern::Success); }
void VibrateController::VibrateCrash() { Play(engine::HapticPattern::Failure); }

void VibrateController::VibrateCoin() {
  // Must come before the time is compared, since the first use also resets LastCoinVibrateTime.
  FirstUse();
  const float now = RealNow();
  // A coin at 10.0 s plays, one at 10.2 s is dropped and one at 10.25 s plays. Dropped coins leave
  // the stored time alone; otherwise a fast stream of coins would keep postponing the next buzz.
  if (now - LastCoinVibrateTime < CoinInterval || !On()) return;
  engine::HapticsService::Get().Play(engine::HapticPattern::LightImpact);
  LastCoinVibrateTime = now;
}

void VibrateController::ResetForTests() {
  firstUseDone = false;
  initialised = false;
  LastCoinVibrateTime = -999.0f;
}
