/*
 * Turns haptic patterns into names and holds the process-wide service pointer, with a local
 * service standing in while none is set.
 */
#include "engine/platform/HapticsService.h"

#include "engine/platform/LocalHapticsService.h"

namespace engine {

namespace {
HapticsService* gHaptics = nullptr;
}

std::string HapticPatternName(HapticPattern p) {
  switch (p) {
    case HapticPattern::LightImpact: return "LightImpact";
    case HapticPattern::MediumImpact: return "MediumImpact";
    case HapticPattern::Success: return "Success";
    case HapticPattern::Failure: return "Failure";
    case HapticPattern::Selection: return "Selection";
    case HapticPattern::Warning: return "Warning";
    case HapticPattern::HeavyImpact: return "HeavyImpact";
  }
  // Reached by a value outside the enum, such as one cast from an integer.
  return "Unknown";
}

HapticsService& HapticsService::Get() {
  // Built on the first Get and kept until exit, so its counts survive while another service is
  // installed.
  static LocalHapticsService fallback;
  return gHaptics ? *gHaptics : fallback;
}

void HapticsService::SetInstance(HapticsService* service) { gHaptics = service; }

}  // namespace engine
