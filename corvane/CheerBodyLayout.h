#pragma once
// The cheerleader's skeleton at rest: where each part's joint sits and how it is turned, in body
// space (root between the feet on the ground, facing +Z, +X to her right, about 1.7 tall).
//
// Every part's frame is the body's frame except two: the hip is turned a quarter turn about Y so that
// its local Z axis is the body's X axis (the flip axis: the hip's Euler Z angle then counts the
// flip), and the arms hang 20° off vertical with their bones along local −X (left) / +X (right).
// The clips and the body template both build on this table.
#include <vector>

#include "cheer/PartName.h"
#include "engine/core/Math.h"

namespace Corvane {

class CheerBodyLayout {
 public:
  struct Part {
    PartName part;
    PartName parent;            // None for the hip (the root part)
    engine::Vector3 bodyPos;    // joint position in body space
    engine::Quaternion bodyRot; // frame in body space
  };

  // Parent parts before their children, the hip first.
  static const std::vector<Part>& Parts();
  static const Part* Find(PartName part);

  static engine::Quaternion BodyRotation(PartName part);
  // The part's local rotation and position under its parent part (the hip: under the body root).
  static engine::Quaternion RestLocalRotation(PartName part);
  static engine::Vector3 RestLocalPosition(PartName part);

  // Local rotation of `part` with `delta` applied about its parent's rest-aligned axes (the body's
  // axes for a body at rest): parent frame⁻¹ × delta × own frame. Deltas compose down the chain, so
  // a clip can write "bend the spine forward 20°" without knowing the frames.
  static engine::Quaternion LocalFromDelta(PartName part, const engine::Quaternion& delta);

  // Bone lengths.
  static constexpr float ThighLength = 0.42f;
  static constexpr float ShinLength = 0.40f;
  static constexpr float UpperArmLength = 0.27f;
  static constexpr float ForeArmLength = 0.25f;
  static constexpr float HipHeight = 0.95f;
  // The foot's sole below the ankle, and its heel and toe along the foot (in the foot's frame).
  static constexpr float SoleDepth = 0.075f;
  static constexpr float HeelBack = 0.05f;
  static constexpr float ToeFront = 0.15f;
  static constexpr float ArmDroop = 70.0f;  // arms at rest, degrees below horizontal
};

}  // namespace Corvane
