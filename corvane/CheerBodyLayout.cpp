/*
 * Builds the rest skeleton once as a table in body space and derives local poses from it.
 * MakeParts chains bone lengths from the hip height into joint positions. Find looks entries up,
 * and the rest and delta functions combine a part's entry with its parent's to get values in the
 * parent's frame.
 */
#include "corvane/CheerBodyLayout.h"

namespace Corvane {

using engine::Quaternion;
using engine::Vector3;
using P = PartName;

namespace {
std::vector<CheerBodyLayout::Part> MakeParts() {
  const float hy = CheerBodyLayout::HipHeight;
  const Quaternion id = Quaternion::Identity();
  const Quaternion hipRot = Quaternion::Euler(0, 90, 0);
  const Quaternion leftArm = Quaternion::Euler(0, 0, CheerBodyLayout::ArmDroop);
  const Quaternion rightArm = Quaternion::Euler(0, 0, -CheerBodyLayout::ArmDroop);
  // Arm bones run along the arm frame's −X (left) / +X (right).
  const Vector3 leftDir = leftArm * Vector3(-1, 0, 0);
  // The droop turns both bones downwards and slightly outwards: the right one points along about
  // (0.34, -0.94, 0), the left one is its mirror image. The shoulder at height 1.42 thus puts the
  // elbow near 1.17 and the wrist near 0.93.
  const Vector3 rightDir = rightArm * Vector3(1, 0, 0);
  const float shoulderY = hy + 0.34f + 0.13f;
  const Vector3 lArm(-0.18f, shoulderY, 0), rArm(0.18f, shoulderY, 0);
  const Vector3 lFore = lArm + leftDir * CheerBodyLayout::UpperArmLength;
  const Vector3 rFore = rArm + rightDir * CheerBodyLayout::UpperArmLength;
  const Vector3 lHand = lFore + leftDir * CheerBodyLayout::ForeArmLength;
  const Vector3 rHand = rFore + rightDir * CheerBodyLayout::ForeArmLength;
  // The knee comes out at 0.95 - 0.05 - 0.42 = 0.48 and the ankle at 0.08, just above the sole
  // depth of 0.075, so a change to a leg length needs a matching hip height to keep the feet on
  // the ground.
  const float kneeY = hy - 0.05f - CheerBodyLayout::ThighLength;
  const float ankleY = kneeY - CheerBodyLayout::ShinLength;
  // The order matters to the body template, which looks up each parent's object while creating the
  // child.
  return {
      {P::Hip, P::None, {0, hy, 0}, hipRot},
      {P::Spine, P::Hip, {0, hy + 0.10f, 0}, id},
      {P::Spine1, P::Spine, {0, hy + 0.22f, 0}, id},
      {P::Spine2, P::Spine1, {0, hy + 0.34f, 0}, id},
      {P::Neck, P::Spine2, {0, hy + 0.51f, 0}, id},
      {P::Head, P::Neck, {0, hy + 0.59f, 0}, id},
      {P::LeftUpLeg, P::Hip, {-0.09f, hy - 0.05f, 0}, id},
      {P::LeftLeg, P::LeftUpLeg, {-0.09f, kneeY, 0}, id},
      {P::LeftFoot, P::LeftLeg, {-0.09f, ankleY, 0}, id},
      {P::RightUpLeg, P::Hip, {0.09f, hy - 0.05f, 0}, id},
      {P::RightLeg, P::RightUpLeg, {0.09f, kneeY, 0}, id},
      {P::RightFoot, P::RightLeg, {0.09f, ankleY, 0}, id},
      {P::LeftShoulder, P::Spine2, {-0.05f, shoulderY, 0}, id},
      {P::LeftArm, P::LeftShoulder, lArm, leftArm},
      {P::LeftForeArm, P::LeftArm, lFore, leftArm},
      {P::LeftHand, P::LeftForeArm, lHand, leftArm},
      {P::RightShoulder, P::Spine2, {0.05f, shoulderY, 0}, id},
      {P::RightArm, P::RightShoulder, rArm, rightArm},
      {P::RightForeArm, P::RightArm, rFore, rightArm},
      {P::RightHand, P::RightForeArm, rHand, rightArm},
  };
}
}  // namespace

const std::vector<CheerBodyLayout::Part>& CheerBodyLayout::Parts() {
  // Built on first use and not changed afterwards, so pointers handed out by Find stay valid.
  static const std::vector<Part> parts = MakeParts();
  return parts;
}

const CheerBodyLayout::Part* CheerBodyLayout::Find(PartName part) {
  for (const Part& p : Parts())
    if (p.part == part) return &p;
  // No entry is listed under None, so looking up the hip's parent ends here, and callers take null
  // as the body root.
  return nullptr;
}

Quaternion CheerBodyLayout::BodyRotation(PartName part) {
  const Part* p = Find(part);
  return p ? p->bodyRot : Quaternion::Identity();
}

Quaternion CheerBodyLayout::RestLocalRotation(PartName part) { return LocalFromDelta(part, Quaternion::Identity()); }

Vector3 CheerBodyLayout::RestLocalPosition(PartName part) {
  const Part* p = Find(part);
  if (!p) return Vector3::Zero();
  const Part* parent = Find(p->parent);
  if (!parent) return p->bodyPos;
  // The offset is turned into the parent's frame. The left thigh lies (-0.09, -0.05, 0) from the
  // hip in body space; under the hip's quarter turn this becomes (0, -0.05, -0.09).
  return Quaternion::Inverse(parent->bodyRot) * (p->bodyPos - parent->bodyPos);
}

Quaternion CheerBodyLayout::LocalFromDelta(PartName part, const Quaternion& delta) {
  const Part* p = Find(part);
  if (!p) return delta;
  const Part* parent = Find(p->parent);
  Quaternion parentRot = parent ? parent->bodyRot : Quaternion::Identity();
  // Undoing the parent's frame first lets delta act about body axes. For the spine, an identity
  // delta leaves a turn of -90° about Y, which cancels the hip's quarter turn.
  return Quaternion::Inverse(parentRot) * delta * p->bodyRot;
}

}  // namespace Corvane
