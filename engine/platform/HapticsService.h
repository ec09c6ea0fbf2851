#pragma once
// Haptic patterns of the device. One instance serves the process (SetInstance; Get() falls back to
// a LocalHapticsService, which writes a log line per pattern).
#include <string>

namespace engine {

enum class HapticPattern { LightImpact, MediumImpact, Success, Failure };

std::string HapticPatternName(HapticPattern p);

class HapticsService {
 public:
  virtual ~HapticsService() = default;
  static HapticsService& Get();
  static void SetInstance(HapticsService* service);  // not owned; nullptr: the fallback
  virtual void Play(HapticPattern pattern) = 0;
};

}  // namespace engine
