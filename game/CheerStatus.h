#pragma once
// A cheerleader's fallen and stacked states as the flow reads them: her rig's current state.
#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"

class CheerStatus {
 public:
  CheerStatus() = delete;
  static CheerRig::State StateOf(const Cheerleader* cheer) {
    const CheerRig* rig = cheer ? cheer->rig.Get() : nullptr;
    return rig ? rig->currentState : CheerRig::State::Idle;
  }
  static bool IsFallen(const Cheerleader* cheer) { return StateOf(cheer) == CheerRig::State::Fallen; }
  static bool IsStacked(const Cheerleader* cheer) { return StateOf(cheer) == CheerRig::State::Stacked; }
};
