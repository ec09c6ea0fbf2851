/*
 * Plays haptic patterns as rumble on a game controller, or passes them to the fallback service
 * when none is open. Play starts a pattern and sends the pulse that is due at once; Update sends
 * the later ones. Both let go of an unplugged controller, and Update scans for a new one at
 * intervals, provided Initialize managed to start SDL's subsystem.
 */
#include "engine/platform/sdl/SdlHapticsService.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// How often a service without a controller looks for one (SDL's device list is cheap to read).
constexpr double kScanInterval = 1.0;

Uint16 Motor(float strength) {
  // Scales 0..1 to SDL's 16-bit motor range: 0.5 gives 32767.5, rounded to 32768.
  return static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
}
}  // namespace

SdlHapticsService::~SdlHapticsService() { Release(); }

double SdlHapticsService::Now() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

void SdlHapticsService::Initialize() {
  if (initialized_) return;
  // Set before the attempt, so a failed start is not repeated until Release has been called.
  initialized_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("Haptics: no game controllers (") + SDL_GetError() + "); patterns are logged only");
    return;
  }
  ownsSubsystem_ = true;
  OpenController();
}

void SdlHapticsService::Release() {
  if (!initialized_) return;
  // The controller has to be closed while its subsystem is still running.
  CloseController();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  ownsSubsystem_ = false;
  initialized_ = false;
}

void SdlHapticsService::OpenController() {
  // Stamped even when nothing is found, so the next scan waits a full interval.
  lastScan_ = Now();
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (!c) continue;
    if (!SDL_GameControllerHasRumble(c)) {
      SDL_GameControllerClose(c);
      continue;
    }
    controller_ = c;
    Log::Message("Haptics: rumble on " + ControllerName());
  }
}

void SdlHapticsService::CloseController() {
  // Drops pulses still pending, so a half-played pattern does not carry on with the next
  // controller.
  rumble_.Clear();
  if (!controller_) return;
  SDL_GameControllerRumble(controller_, 0, 0, 0);
  SDL_GameControllerClose(controller_);
  controller_ = nullptr;
}

std::string SdlHapticsService::ControllerName() const {
  if (!controller_) return "";
  const char* name = SDL_GameControllerName(controller_);
  return name ? name : "a game controller";
}

void SdlHapticsService::Send(const RumblePulse& pulse) {
  // Seconds to whole milliseconds, at least one: 0.0004 s would otherwise round to 0.
  auto ms = static_cast<Uint32>(std::max(1L, std::lround(pulse.length * 1000.0f)));
  SDL_GameControllerRumble(controller_, Motor(pulse.low), Motor(pulse.high), ms);
}

void SdlHapticsService::Play(HapticPattern pattern) {
  // The controller may have gone since the last Update; the pattern then goes to the fallback.
  if (initialized_ && controller_ && !SDL_GameControllerGetAttached(controller_)) CloseController();
  if (!initialized_ || !controller_) {
    fallback_.Play(pattern);
    return;
  }
  ++rumbleCount_;
  const double now = Now();
  rumble_.Start(pattern, now);
  if (auto pulse = rumble_.TakeDue(now)) Send(*pulse);
}

void SdlHapticsService::Update() {
  if (!initialized_ || !ownsSubsystem_) return;
  if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
    Log::Message("Haptics: " + ControllerName() + " went away");
    CloseController();
  }
  const double now = Now();
  if (!controller_) {
    if (now - lastScan_ >= kScanInterval) OpenController();
    return;
  }
  if (auto pulse = rumble_.TakeDue(now)) Send(*pulse);
}

}  // namespace engine
