#pragma once
// An asset holding one hand-made pose (it may be left empty).
#include <memory>

#include "corvane/Pose.h"

namespace Corvane {

class ManualPose {
 public:
  std::shared_ptr<Pose> pose;

  ManualPose() = default;
  explicit ManualPose(Pose p) : pose(std::make_shared<Pose>(std::move(p))) { pose->isManual = true; }
};

}  // namespace Corvane
