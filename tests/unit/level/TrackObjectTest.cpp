// The track-object contract's base behaviour and the trampoline: which parts it takes, the kick of
// a head-first landing and the bounce of its model.
#include <cmath>

#include "LevelFixture.h"
#include "corvane/Bodypart.h"
#include "corvane/Doll.h"
#include "engine/physics/Physics.h"
#include "track/HitCushion.h"
#include "track/Trampoline.h"

using namespace leveltest;
using engine::Vector3;

namespace {

Trampoline* MakeTrampoline(const Vector3& at = {}) {
  engine::GameObject* go = engine::Templates::Instantiate("Trampoline");
  go->GetTransform().SetPosition(at);
  return go->GetComponent<Trampoline>();
}

// A part without a body or collider is enough here, because the trampoline's answers are checked
// by part name alone.
Corvane::Bodypart* Part(PartName name) {
  auto* go = engine::GameObject::Create(PartNameUtils::ToString(name));
  auto* p = go->AddComponent<Corvane::Bodypart>();
  p->partName = name;
  return p;
}

}  // namespace

TEST_F(LevelTest, TrampolineTakesEveryPartButTheHeadAndSkipsArms) {
  Trampoline* t = MakeTrampoline();
  struct Case {
    PartName part;
    // The two answers are independent. Arms are skipped although they would be allowed, while head
    // and neck are not skipped but may not start a jump, so their contact is still noticed.
    bool skip, allow;
  };
  const Case cases[] = {{PartName::Hip, false, true},      {PartName::Spine2, false, true},
                        {PartName::LeftFoot, false, true}, {PartName::RightUpLeg, false, true},
                        {PartName::Head, false, false},    {PartName::Neck, false, false},
                        {PartName::LeftHand, true, true},  {PartName::RightShoulder, true, true}};
  for (const Case& c : cases) {
    Corvane::Bodypart* p = Part(c.part);
    EXPECT_EQ(t->SkipCollisionFrom(p), c.skip) << PartNameUtils::ToString(c.part);
    EXPECT_EQ(t->AllowJumpInFrom(p), c.allow) << PartNameUtils::ToString(c.part);
  }
  EXPECT_TRUE(t->OverrideFlipControl());
}

TEST_F(LevelTest, JumpInIsTheLocalPointInWorldSpace) {
  Trampoline* t = MakeTrampoline(Vector3(1, 0, 14));
  ExpectNear(t->JumpIn(), Vector3(1, 0.45f, 14));
  t->GetTransform().SetLocalScale(Vector3(2, 2, 2));
  t->GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, 90));
  t->localJumpIn = Vector3(0, 1, 0);
  // Scale makes the point (0, 2, 0), the quarter turn about Z makes it (-2, 0, 0), and the
  // position (1, 0, 14) is added last.
  ExpectNear(t->JumpIn(), Vector3(1 - 2, 0, 14), 1e-4f);
  ExpectNear(t->JumpOut(), t->JumpIn());
}

TEST_F(LevelTest, KickSpeedFollowsTheLevelsGravity) {
  // Upward speed is 2.5 times gravity: 5.75 * 2.5 = 14.375, and 2.75 * 2.5 = 6.875 below. The
  // sideways part is dropped, the forward part is kept, and the incoming vertical speed has no
  // influence.
  ExpectNear(Trampoline::KickVector(Vector3(1, -4, 3), Vector3(0, -5.75f, 0)), Vector3(0, 14.375f, 3));
  ExpectNear(Trampoline::KickVector(Vector3(0, 9, -2), Vector3(0, -2.75f, 0)), Vector3(0, 6.875f, -2));
}

TEST_F(LevelTest, HeadFirstKickTossesEveryPartUpAndOnWithItsOwnJitter) {
  engine::Physics::SetGravity(Vector3(0, -5.75f, 0));
  auto* root = engine::GameObject::Create("Body", nullptr, false);
  std::vector<engine::Rigidbody*> bodies;
  const Vector3 velocities[] = {{0.5f, -3, 4}, {0, -2, 6}, {-0.5f, -1, 5}};
  for (int i = 0; i < 3; ++i) {
    auto* go = engine::GameObject::Create("Part", &root->GetTransform());
    // Two units apart with a radius of 0.2, the parts cannot touch; with gravity off as well,
    // nothing but the kick changes their speed.
    go->GetTransform().SetLocalPosition(Vector3(static_cast<float>(i) * 2, 10, 0));
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    auto* part = go->AddComponent<Corvane::Bodypart>();
    part->partName = PartName::Hip;
    part->rb.Reset(rb);
    bodies.push_back(rb);
  }
  auto* doll = root->AddComponent<Corvane::Doll>();
  // Switched on only now, when the doll and all three parts are in place.
  root->SetActive(true);
  Frames(1);
  for (int i = 0; i < 3; ++i) bodies[static_cast<size_t>(i)]->SetVelocity(velocities[i]);

  // Both generators share a seed, so replay yields the same jitter again. This works only if
  // KickDoll draws once per part and in the same order as the loop below.
  engine::Random random(42), replay(42);
  Trampoline::KickDoll(*doll, engine::Physics::Gravity(), random);
  const float averageZ = 5.0f;
  for (int i = 0; i < 3; ++i) {
    const Vector3 r = replay.InsideUnitSphere();
    // The kick is added to each part's own velocity, with the mean forward speed (4 + 6 + 5) / 3 =
    // 5 and no sideways jitter. Part 0 ends at y = -3 + 14.375 + r.y and z = 4 + 5 + r.z.
    const Vector3 expected = velocities[i] + Vector3(0, 14.375f + r.y, averageZ + r.z);
    ExpectNear(bodies[static_cast<size_t>(i)]->Velocity(), expected, 1e-3f);
  }
}

TEST_F(LevelTest, BounceSettlesTheModelAtItsRestPoseEvenWhenCutShort) {
  Trampoline* t = MakeTrampoline();
  engine::Transform& model = t->model->GetTransform();
  // The rest pose is read before the first bounce. A bounce that took the pose it interrupts as
  // its rest would leave the model displaced at the end.
  const Vector3 restPosition = model.LocalPosition();
  const Vector3 restScale = model.LocalScale();
  t->BounceAnim();
  Frames(6);
  // Offset and scale change are added up, so the bounce may show in either one.
  EXPECT_GT((model.LocalPosition() - restPosition).Magnitude() + (model.LocalScale() - restScale).Magnitude(), 1e-3f)
      << "the bounce moves the model";
  t->BounceAnim();  // a second bounce cuts into the first
  Frames(3);
  t->BounceAnim();
  Frames(60);
  ExpectNear(model.LocalPosition(), restPosition, 1e-4f);
  ExpectNear(model.LocalScale(), restScale, 1e-4f);
}

TEST_F(LevelTest, CushionCountsFromASquaredImpulseOfFiveHundredths) {
  EXPECT_FALSE(HitCushion::IsFirmContact(0.049f));
  EXPECT_TRUE(HitCushion::IsFirmContact(0.05f));
  // The limit applies to the squared length, so it corresponds to an impulse of about 0.2236, and
  // the limit itself already counts as firm.
  const float side = std::sqrt(0.05f);  // the impulse vector a contact of that size reports
  EXPECT_TRUE(HitCushion::IsFirmContact(Vector3(0, side, 0).SqrMagnitude()));
  EXPECT_TRUE(HitCushion::IsFirmContact(2.0f));
}
