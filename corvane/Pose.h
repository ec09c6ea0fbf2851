#pragma once
// A named body pose: the local transforms of some of a doll's parts. Sampled poses come from
// animation clips (PoseTemplate); manual ones are written by hand (ManualPose) and drive the joints
// with their rotations as given.
#include <string>
#include <vector>

#include "corvane/PosePart.h"

namespace Corvane {

class Pose {
 public:
  std::string name;
  bool isManual = false;
  std::vector<PosePart> parts;

  // The first part entry for `part`, or null.
  const PosePart* Find(PartName part) const {
    for (const PosePart& p : parts)
      if (p.part == part) return &p;
    return nullptr;
  }
};

}  // namespace Corvane
