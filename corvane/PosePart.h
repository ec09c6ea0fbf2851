#pragma once
// One body part's local transform in a pose.
#include "cheer/PartName.h"
#include "engine/core/Math.h"

namespace Corvane {

struct PosePart {
  PartName part = PartName::None;
  engine::Vector3 localPos;
  engine::Vector3 localEul;  // degrees
  engine::Quaternion localRot;
};

}  // namespace Corvane
