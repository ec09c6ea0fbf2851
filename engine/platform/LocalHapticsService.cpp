/*
 * Plays a pattern by counting it and logging its name, and tracks Initialize and Release with one
 * flag and two counters.
 */
#include "engine/platform/LocalHapticsService.h"

#include "engine/core/Log.h"

namespace engine {

void LocalHapticsService::Play(HapticPattern pattern) {
  // The enum value is the index, so it must be below HapticPatternCount.
  ++counts_[static_cast<size_t>(pattern)];
  Log::Message("Haptics: " + HapticPatternName(pattern));
}

void LocalHapticsService::Initialize() {
  initialized_ = true;
  ++initializeCount_;
}

void LocalHapticsService::Release() {
  initialized_ = false;
  ++releaseCount_;
}

}  // namespace engine
