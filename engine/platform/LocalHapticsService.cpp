#include "engine/platform/LocalHapticsService.h"

#include "engine/core/Log.h"

namespace engine {

void LocalHapticsService::Play(HapticPattern pattern) {
  ++counts_[static_cast<size_t>(pattern)];
  Log::Message("Haptics: " + HapticPatternName(pattern));
}

}  // namespace engine
