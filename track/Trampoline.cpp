#include "track/Trampoline.h"

#include <cmath>

#include "cheer/Cheerleader.h"
#include "cheer/PartName.h"
#include "corvane/Bodypart.h"
#include "corvane/Doll.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace {
PartType TypeOf(const Corvane::Bodypart* part) {
  return part ? PartNameUtils::Type(part->partName) : PartType::None;
}
}  // namespace

bool Trampoline::AllowJumpInFrom(const Corvane::Bodypart* bodypart) const {
  return TypeOf(bodypart) != PartType::Head;
}

bool Trampoline::SkipCollisionFrom(const Corvane::Bodypart* bodypart) const {
  return TypeOf(bodypart) == PartType::Arms;
}

void Trampoline::ThrowAway(Cheerleader* cheer) {
  TrackObject::ThrowAway(cheer);
  BounceAnim();
}

void Trampoline::OnBadJumpIn(Cheerleader* cheer) {
  if (cheer) {
    if (auto* doll = cheer->GetGameObject().GetComponentInChildren<Corvane::Doll>(true))
      KickDoll(*doll, engine::Physics::Gravity(), engine::Random::Global());
  }
  BounceAnim();
}

engine::Vector3 Trampoline::KickVector(const engine::Vector3& averageVelocity, const engine::Vector3& gravity) {
  return {0.0f, 2.5f * std::fabs(gravity.y), averageVelocity.z};
}

void Trampoline::KickDoll(Corvane::Doll& doll, const engine::Vector3& gravity, engine::Random& random) {
  engine::Vector3 sum{};
  int n = 0;
  for (auto& part : doll.bodyparts) {
    if (!part || !part->rb) continue;
    sum = sum + part->rb->Velocity();
    ++n;
  }
  if (n == 0) return;
  const engine::Vector3 k = KickVector(sum / static_cast<float>(n), gravity);
  for (auto& part : doll.bodyparts) {
    if (!part || !part->rb) continue;
    const engine::Vector3 r = random.InsideUnitSphere();
    part->rb->AddForce(k + engine::Vector3(0, r.y, r.z), engine::ForceMode::VelocityChange);
  }
}

void Trampoline::Awake() {
  if (engine::GameObject* m = model.Get()) {
    modelRestPosition_ = m->GetTransform().LocalPosition();
    modelRestScale_ = m->GetTransform().LocalScale();
    hasRest_ = true;
  }
}

void Trampoline::BounceAnim() {
  engine::GameObject* m = model.Get();
  if (!m) return;
  engine::Transform& t = m->GetTransform();
  engine::Tweens::Kill(&t, false);
  if (hasRest_) {
    t.SetLocalPosition(modelRestPosition_);
    t.SetLocalScale(modelRestScale_);
  }
  engine::Tweens::PunchScale(t, engine::Vector3(0.2f, 0.2f, 0.2f), 0.3f, 10, 1.0f);
  engine::Tweens::PunchPosition(t, engine::Vector3(0, 0.35f, 0), 0.7f, 10, 1.0f);
}
