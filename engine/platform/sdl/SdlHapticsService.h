#pragma once
// Haptics on the desktop: rumble on the first connected game controller that has motors, else the
// log line of LocalHapticsService ("Haptics: <pattern>").
//
// Initialize takes up SDL's game-controller subsystem and opens a controller; Release stops any
// rumble, closes the controller and gives the subsystem back (both are safe to repeat). Played
// while released, a pattern only writes its log line.
//
// Patterns of more than one pulse are timed by Update(), which the client calls once a frame after
// pumping SDL's events; it also picks up a controller plugged in later and lets go of one pulled out.
#include <cstdint>
#include <string>

#include "engine/platform/HapticRumble.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/LocalHapticsService.h"

struct _SDL_GameController;

namespace engine {

class SdlHapticsService : public HapticsService {
 public:
  SdlHapticsService() = default;
  ~SdlHapticsService() override;
  SdlHapticsService(const SdlHapticsService&) = delete;
  SdlHapticsService& operator=(const SdlHapticsService&) = delete;

  void Initialize() override;
  void Release() override;
  void Play(HapticPattern pattern) override;
  void Update();

  bool IsInitialized() const { return initialized_; }
  bool HasController() const { return controller_ != nullptr; }
  // The open controller's name ("" without one).
  std::string ControllerName() const;
  // Patterns that found no controller went here (its counts and log lines).
  const LocalHapticsService& Fallback() const { return fallback_; }
  // Patterns felt on a controller.
  int RumbleCount() const { return rumbleCount_; }

 private:
  void OpenController();
  void CloseController();
  void Send(const RumblePulse& pulse);
  static double Now();

  bool initialized_ = false;
  bool ownsSubsystem_ = false;
  _SDL_GameController* controller_ = nullptr;
  double lastScan_ = -1e9;
  HapticRumble rumble_;
  LocalHapticsService fallback_;
  int rumbleCount_ = 0;
};

}  // namespace engine
