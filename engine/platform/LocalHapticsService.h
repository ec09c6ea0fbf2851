#pragma once
// Haptics without a device: a log line "Haptics: <pattern>" and a count per pattern. Initialize and
// Release are counted too, so callers can be checked for taking up and giving back the haptics.
#include <array>

#include "engine/platform/HapticsService.h"

namespace engine {

class LocalHapticsService : public HapticsService {
 public:
  void Play(HapticPattern pattern) override;
  void Initialize() override;
  void Release() override;
  int Count(HapticPattern pattern) const { return counts_[static_cast<size_t>(pattern)]; }
  // Whether the last of Initialize/Release was Initialize (false before either).
  bool IsInitialized() const { return initialized_; }
  int InitializeCount() const { return initializeCount_; }
  int ReleaseCount() const { return releaseCount_; }

 private:
  std::array<int, HapticPatternCount> counts_{};
  bool initialized_ = false;
  int initializeCount_ = 0;
  int releaseCount_ = 0;
};

}  // namespace engine
