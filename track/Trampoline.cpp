/*
 * Builds the trampoline and decides what a contact does by the body part that touches. Arms are
 * skipped, the head is refused and leads to OnBadJumpIn, and other parts are let in and thrown on
 * at once through the inherited OnJumpIn. Both outcomes end in BounceAnim, which needs the rest
 * pose that Awake records.
 */
#include "track/Trampoline.h"

#include <cmath>

#include "cheer/Cheerleader.h"
#include "cheer/PartName.h"
#include "corvane/Bodypart.h"
#include "corvane/Doll.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "track/TemplateKit.h"

using engine::GameObject;
using engine::Material;
using engine::MeshShape;
using engine::Vector3;
using Kit = TemplateKit;

// Stands on the ground line: the bed's top is 0.45 up, where a flip jump aimed at it arrives.
GameObject* Trampoline::MakeTemplate(engine::Transform* parent) {
  GameObject* go = Kit::Begin("Trampoline", parent);
  auto* t = go->AddComponent<Trampoline>();
  t->localJumpIn = Vector3(0, 0.45f, 0);
  // Centre 0.3 plus half the height, 0.15, puts the collider's top at 0.45, level with
  // localJumpIn.
  Kit::AddBox(go, Vector3(1.8f, 0.3f, 1.8f), Vector3(0, 0.3f, 0));
  GameObject* model = GameObject::Create("model", &go->GetTransform());
  t->model.Reset(model);
  Kit::Part(model, "Bed", MeshShape::Cylinder(0.85f, 0.08f), Material(Kit::Hex("#2F4FD8")), Vector3(0, 0.42f, 0));
  Kit::Part(model, "Rim", MeshShape::Torus(0.88f, 0.07f), Material(Kit::Hex("#F2F2F2")), Vector3(0, 0.45f, 0));
  // The two low bits of i pick the corner: 0 is (-x, -z), 1 is (+x, -z), 2 is (-x, +z) and 3 is
  // (+x, +z). The legs hang on the root, not on the model, so a bounce leaves them standing still.
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 0.6f : -0.6f, z = (i & 2) ? 0.6f : -0.6f;
    Kit::Part(go, "Leg", MeshShape::Cylinder(0.05f, 0.42f), Material(Kit::Hex("#555A66")), Vector3(x, 0.21f, z));
  }
  return Kit::Finish(go);
}

std::optional<FallHint> Trampoline::HintFor(PartType part, bool /*skipped*/) {
  if (part != PartType::Head) return std::nullopt;
  return FallHint{FallHint::Rule::AnyContact, "Don't hit your head!", HeadHintAlwaysUpToLevel, HeadHintLaterChance};
}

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
  // fabs makes the kick point up whatever the sign of gravity: with gravity.y at -9.81 the upward
  // speed is about 24.5.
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
  // Without a single rigidbody there is no average to take, and the division below would be by
  // zero.
  if (n == 0) return;
  const engine::Vector3 k = KickVector(sum / static_cast<float>(n), gravity);
  for (auto& part : doll.bodyparts) {
    if (!part || !part->rb) continue;
    // Drawn anew for each part, so the limbs tumble apart instead of moving as one block.
    // VelocityChange ignores mass, so light and heavy parts get the same base speed.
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
  // When Awake found no model there is no rest pose, and the punches start from wherever the model
  // is now.
  if (hasRest_) {
    t.SetLocalPosition(modelRestPosition_);
    t.SetLocalScale(modelRestScale_);
  }
  engine::Tweens::PunchScale(t, engine::Vector3(0.2f, 0.2f, 0.2f), 0.3f, 10, 1.0f);
  engine::Tweens::PunchPosition(t, engine::Vector3(0, 0.35f, 0), 0.7f, 10, 1.0f);
}
