/*
 * Works on one shared list, bodyparts, that Awake fills when it is empty. Posing by name asks the
 * pose holder for a pose, matches its entries to parts by PartName, and then writes transforms,
 * tweens them or sets joint targets; entries without a matching part are skipped, so a pose may
 * name parts this body lacks. FollowPose remembers its pose in followingPose, while SetToPose and
 * TweenToPose leave that field alone. The physics methods go over the same list and pass by parts
 * without a rigidbody or joint.
 */
#include "corvane/Doll.h"

#include <map>

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Corvane {

using engine::Vector3;

namespace {
const char* const kPoseTweenTag = "pose";
}

void Doll::Awake() {
  // A list filled beforehand is kept, and hip with it; FindBodyparts would replace both.
  if (bodyparts.empty()) FindBodyparts();
}

Bodypart* Doll::FindPart(PartName name) const {
  for (const auto& p : bodyparts)
    if (p && p->partName == name) return p.Get();
  return nullptr;
}

void Doll::Loosen() {
  for (const auto& p : bodyparts)
    if (p) p->SetSlerpDrive(loosenDrive);
}

void Doll::Solidify(bool b) {
  for (const auto& p : bodyparts)
    if (p) p->Solidify(b);
}

void Doll::AddForce(const Vector3& force, engine::ForceMode mode, std::optional<Vector3> position) {
  // Each part gets the full force, not a share of it: with 10 rigidbodies the calls add up to 10
  // times `force`.
  for (const auto& p : bodyparts) {
    if (!p || !p->rb) continue;
    if (position)
      p->rb->AddForceAtPosition(force, *position, mode);
    else
      p->rb->AddForce(force, mode);
  }
}

void Doll::SetVelocity(const Vector3& v) {
  for (const auto& p : bodyparts)
    if (p && p->rb) p->rb->SetVelocity(v);
}

void Doll::ClearVelocity() {
  for (const auto& p : bodyparts)
    if (p && p->rb) {
      p->rb->SetAngularVelocity(Vector3::Zero());
      p->rb->SetVelocity(Vector3::Zero());
    }
}

const Pose* Doll::GetPose(const std::string& name, bool allowManual) const {
  return poseHolder ? poseHolder->GetPose(name, allowManual) : nullptr;
}

const Pose* Doll::SetToPose(const std::string& poseName, PoseScope scope) {
  const Pose* pose = GetPose(poseName, false);
  if (!pose) return nullptr;
  for (const PosePart& pp : pose->parts) {
    Bodypart* part = FindPart(pp.part);
    // If hip is unset no part can equal it, so AroundHip then moves the same parts as Whole.
    if (!part || (scope == PoseScope::AroundHip && part == hip.Get())) continue;
    engine::Transform& t = part->GetTransform();
    t.SetLocalPosition(pp.localPos);
    t.SetLocalEulerAngles(pp.localEul);
  }
  return pose;
}

const Pose* Doll::FollowPose(const std::string& poseName, std::optional<CustomJointDrive> overrideDrive) {
  const Pose* pose = GetPose(poseName, true);
  // Returning early for the same pose makes repeated calls cheap, but a new overrideDrive is then
  // ignored too. ClearFollowingPose makes the next call apply drives and targets again, for
  // instance after Loosen has replaced the drives.
  if (!pose || pose == followingPose) return pose;
  for (const PosePart& pp : pose->parts)
    if (Bodypart* part = FindPart(pp.part)) FollowPose(*part, pp, *pose, overrideDrive);
  followingPose = pose;
  return pose;
}

void Doll::FollowPose(Bodypart& part, const PosePart& pp, const Pose& pose, std::optional<CustomJointDrive> overrideDrive) {
  // An override replaces the default drive as a whole; its fields are not merged. The drive is set
  // before the joint check, so a part without a joint still receives it.
  part.SetSlerpDrive(overrideDrive ? *overrideDrive : defaultDrive);
  if (!part.joint) return;
  // A manual rotation is already in the joint's target form. A sampled one is the part's local
  // rotation, so it has to be converted relative to startRotation.
  if (pose.isManual)
    part.joint->SetTargetRotation(pp.localRot);
  else
    Bodypart::SetTargetRotationLocal(*part.joint, pp.localRot, part.startRotation);
}

const Pose* Doll::TweenToPose(const std::string& poseName, float duration, PoseScope scope) {
  const Pose* pose = GetPose(poseName, false);
  if (!pose) return nullptr;
  // The id joins this doll with the tag, so the kill leaves other dolls' pose moves running. It
  // comes after the lookup: an unknown name returns earlier and does not stop a move in progress.
  engine::TweenId id(this, kPoseTweenTag);
  engine::Tweens::Kill(id);
  for (const PosePart& pp : pose->parts) {
    Bodypart* part = FindPart(pp.part);
    if (!part || (scope == PoseScope::AroundHip && part == hip.Get())) continue;
    engine::Transform& t = part->GetTransform();
    engine::Tweens::MoveLocal(t, pp.localPos, duration).SetId(id);
    engine::Tweens::LocalRotate(t, pp.localEul, duration).SetId(id);
  }
  return pose;
}

void Doll::FindBodyparts() {
  bodyparts.clear();
  hip.Reset();
  for (Bodypart* p : GetGameObject().GetComponentsInChildren<Bodypart>(true)) {
    bodyparts.emplace_back(p);
    // The test on hip keeps the first match when several parts are named Hip.
    if (!hip && p->partName == PartName::Hip) hip.Reset(p);
  }
}

float Doll::TotalMass() const {
  float total = 0;
  for (const auto& p : bodyparts)
    if (p && p->rb) total += p->rb->Mass();
  return total;
}

void Doll::DistributeMass() {
  // Must be read before the last loop, which overwrites the masses it is summed from.
  float total = TotalMass();
  std::vector<PartName> present;
  std::map<PartName, int> copies;
  for (const auto& p : bodyparts)
    if (p && p->rb) {
      // Lists each name once however many parts carry it, while copies counts them. With a total
      // of 50, a share of 0.1 and two parts of that name, each part ends up with 50 * 0.1 / 2 =
      // 2.5.
      if (copies[p->partName]++ == 0) present.push_back(p->partName);
    }
  std::map<PartName, float> shares = PartNameUtils::GetNormalizedMasses(present);
  for (const auto& p : bodyparts) {
    if (!p || !p->rb) continue;
    auto it = shares.find(p->partName);
    if (it == shares.end()) continue;
    // Parts sharing a name share its portion, so the total holds.
    p->rb->SetMass(total * it->second / static_cast<float>(copies[p->partName]));
  }
}

void Doll::CorrectMassScales() {
  for (const auto& p : bodyparts) {
    if (!p || !p->joint) continue;
    engine::Rigidbody* connected = p->joint->ConnectedBody();
    if (connected && p->rb) {
      p->joint->SetMassScale(1);
      // For example, a part of mass 2 joined to one of mass 8 gets 2 / 8 = 0.25. The ratio is not
      // updated by itself, so run this again after masses change.
      p->joint->SetConnectedMassScale(p->rb->Mass() / connected->Mass());
    } else {
      p->joint->SetMassScale(1);
      p->joint->SetConnectedMassScale(1);
    }
  }
}

}  // namespace Corvane
