#pragma once
// Haptics without a device: a log line "Haptics: <pattern>" and a count per pattern.
#include <array>

#include "engine/platform/HapticsService.h"

namespace engine {

class LocalHapticsService : public HapticsService {
 public:
  void Play(HapticPattern pattern) override;
  int Count(HapticPattern pattern) const { return counts_[static_cast<size_t>(pattern)]; }

 private:
  std::array<int, 4> counts_{};
};

}  // namespace engine
