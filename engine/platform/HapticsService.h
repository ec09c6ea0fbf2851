#pragma once
// Haptic patterns of the device. One instance serves the process (SetInstance; Get() falls back to
// a LocalHapticsService, which writes a log line per pattern).
//
// Some platforms hold a haptics engine that must be taken up before patterns play and given back
// while the player has vibration switched off: Initialize and Release (both may be called again;
// the last call wins). Services that need neither keep the defaults, which do nothing.
#include <cstddef>
#include <string>

namespace engine {

// The first four keep their numbers; the rest were added after them.
enum class HapticPattern { LightImpact, MediumImpact, Success, Failure, Selection, Warning, HeavyImpact };
constexpr size_t HapticPatternCount = 7;

std::string HapticPatternName(HapticPattern p);

class HapticsService {
 public:
  virtual ~HapticsService() = default;
  static HapticsService& Get();
  static void SetInstance(HapticsService* service);  // not owned; nullptr: the fallback
  virtual void Play(HapticPattern pattern) = 0;
  virtual void Initialize() {}
  virtual void Release() {}
};

}  // namespace engine
