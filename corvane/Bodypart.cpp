/*
 * Binds a ragdoll part to its physics components and does the arithmetic for its mass and joint
 * targets. Reset collects the components and guesses the part's name; Awake records the local pose
 * that later serves as the start rotation of joint targets. Both target setters reduce their input
 * to a local rotation and let JointSpaceTarget convert it.
 */
#include "corvane/Bodypart.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Corvane {

using engine::Quaternion;
using engine::Vector3;

void Bodypart::Reset() {
  setUp_ = true;
  engine::GameObject& go = GetGameObject();
  rb.Reset(go.GetComponent<engine::Rigidbody>());
  joint.Reset(go.GetComponent<engine::ConfigurableJoint>());
  engine::Collider* c = go.GetComponent<engine::Collider>();
  if (!c) c = go.GetComponentInChildren<engine::Collider>(true);
  col.Reset(c);
  partName = GuessPartName(go.Name());
}

void Bodypart::Awake() {
  // Made in code without any set-up: do what adding the component does.
  if (!setUp_ && !rb && !joint && !col && partName == PartName::None) Reset();
  const engine::Transform& t = GetTransform();
  // Whatever pose the part has now becomes its reference, so it must still be at rest when it
  // wakes.
  startPosition = t.LocalPosition();
  startRotation = t.LocalRotation();
}

void Bodypart::SetSlerpDrive(const CustomJointDrive& d) {
  if (joint) joint->SetSlerpDrive(d.ToJointDrive());
}

void Bodypart::Solidify(bool b) {
  if (rb) rb->SetKinematic(b);
}

float Bodypart::CalculateMass(bool includeSelf, bool includeChild) const {
  float total = includeSelf && rb ? rb->Mass() : 0.0f;
  if (!includeChild || !rb) return total;
  for (Bodypart* child : GetGameObject().GetComponentsInChildren<Bodypart>(true)) {
    if (child == this || !child->joint || !child->rb) continue;
    // The search returns descendants at every depth; this check keeps those jointed directly to
    // this body, so a grandchild is counted once, through its own parent. A mass scale applies to
    // its own part alone: a child of mass 2 and scale 1.5 with a grandchild of mass 1 and scale 2
    // adds 3 + 2 = 5.
    if (child->joint->ConnectedBody() != rb.Get()) continue;
    total += child->rb->Mass() * child->joint->MassScale() + child->CalculateMass(false, true);
  }
  return total;
}

int Bodypart::LevenshteinDistance(const std::string& a, const std::string& b) {
  // Two rows of the edit table suffice: prev holds the distances for one character fewer of `a`.
  // After the swap the finished row is in prev, which also gives the right answer, b's length,
  // when `a` is empty.
  std::vector<int> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
    }
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

PartName Bodypart::GuessPartName(const std::string& objectName) {
  size_t cut = objectName.find('_');
  std::string text = cut == std::string::npos ? objectName : objectName.substr(cut + 1);
  PartName best = PartName::None;
  int bestDistance = -1;
  for (PartName p : PartNameUtils::All()) {
    int d = LevenshteinDistance(text, PartNameUtils::ToString(p));
    // There is no upper limit on the distance, so even an unrelated object name gets the nearest
    // part; -1 marks that nothing has been compared yet.
    if (bestDistance < 0 || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

Quaternion Bodypart::JointSpaceTarget(const engine::ConfigurableJoint& joint, const Quaternion& desired,
                                      const Quaternion& start) {
  Vector3 right = joint.Axis();
  Vector3 forward = Vector3::Cross(joint.Axis(), joint.SecondaryAxis()).Normalized();
  // Up is derived again from the other two, so the secondary axis need not be exactly
  // perpendicular, but it must not be parallel to the axis. Axes X and Y give forward Z and up Y,
  // an identity frame. In any frame, a desired rotation equal to the start gives identity.
  Vector3 up = Vector3::Cross(forward, right).Normalized();
  Quaternion j = Quaternion::LookRotation(forward, up);
  return Quaternion::Inverse(j) * Quaternion::Inverse(desired) * start * j;
}

void Bodypart::SetTargetRotationLocal(engine::ConfigurableJoint& joint, const Quaternion& targetLocalRotation,
                                      const Quaternion& startLocalRotation) {
  // The error is only logged; the target is still set below.
  if (joint.ConfiguredInWorldSpace())
    engine::Log::Error(
        "SetTargetRotationLocal should not be used with joints that are configured in world space. For world space "
        "joints, use SetTargetRotation.");
  joint.SetTargetRotation(JointSpaceTarget(joint, targetLocalRotation, startLocalRotation));
}

void Bodypart::SetTargetRotation(engine::ConfigurableJoint& joint, const Quaternion& targetWorldRotation,
                                 const Quaternion& startLocalRotation) {
  engine::Transform* parent = joint.GetTransform().Parent();
  // The parent here is the transform's parent, not the joint's connected body. With the parent and
  // the target both turned 90° about Y, the local rotation is identity.
  Quaternion desired = parent ? Quaternion::Inverse(parent->Rotation()) * targetWorldRotation : targetWorldRotation;
  joint.SetTargetRotation(JointSpaceTarget(joint, desired, startLocalRotation));
}

}  // namespace Corvane
