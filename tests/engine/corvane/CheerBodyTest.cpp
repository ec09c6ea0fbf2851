// The cheerleader body template under simulation: layout, masses, locators, the animator link, the
// named poses held by the joints while falling, and the hip's flip drive.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "corvane/CheerBodyTemplate.h"
#include "corvane/CheerClips.h"
#include "corvane/Doll.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

using namespace engine;
using namespace Corvane;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct CheerBodyFixture : ::testing::Test {
  Engine engine;
  GameObject* body = nullptr;
  Doll* doll = nullptr;
  Animator* animator = nullptr;

  void SetUp() override { Make({0, 0, 0}); }
  // A fresh body whose root stands at `at` (placed before it ever reaches the physics world).
  void Make(const Vector3& at) {
    if (body) engine.DestroyImmediate(body);
    body = CheerBodyTemplate::Build(nullptr);
    body->GetTransform().SetPosition(at);
    doll = body->GetComponent<Doll>();
    animator = body->GetComponent<Animator>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  Bodypart* Part(PartName p) { return doll->FindPart(p); }
  // Lets the stand-up clip play a little (so the joints are built after the animator wrote), then
  // hands the body to physics high in the air.
  void ReleaseInTheAir(float height = 20) {
    Make({0, height, 0});
    Frames(3);
    animator->SetEnabled(false);
    doll->ClearVelocity();
  }
  // Largest angle (degrees) between any joint's rotation and its target.
  float WorstJointError(std::string* which = nullptr) {
    float worst = 0;
    for (const auto& p : doll->bodyparts) {
      if (!p->joint || p->partName == PartName::Hip) continue;
      float e = Quaternion::Angle(p->joint->CurrentTargetSpaceRotation(), p->joint->TargetRotation());
      if (e > worst) {
        worst = e;
        if (which) *which = PartNameUtils::ToString(p->partName);
      }
    }
    return worst;
  }
};

}  // namespace

TEST_F(CheerBodyFixture, TwentyNamedPartsWithBodiesJointsAndColliders) {
  ASSERT_EQ(doll->bodyparts.size(), 20u);
  EXPECT_EQ(doll->hip->partName, PartName::Hip);
  EXPECT_EQ(doll->bodyparts.front().Get(), doll->hip.Get());
  std::vector<PartName> seen;
  for (const auto& p : doll->bodyparts) {
    ASSERT_TRUE(p->rb && p->joint && p->col) << p->Name();
    EXPECT_EQ(p->Name(), CheerBodyTemplate::ObjectName(p->partName));
    EXPECT_EQ(Bodypart::GuessPartName(p->Name()), p->partName) << p->Name();
    seen.push_back(p->partName);
  }
  for (PartName n : PartNameUtils::All()) {
    if (n == PartName::None) continue;
    EXPECT_TRUE(PartNameUtils::Is(n, seen)) << PartNameUtils::ToString(n);
  }
  // Only the hip is joined to the world.
  for (const auto& p : doll->bodyparts)
    EXPECT_EQ(p->joint->ConnectedBody() == nullptr, p->partName == PartName::Hip) << p->Name();
}

TEST_F(CheerBodyFixture, MassesFollowTheTableWithATotalOfFiftyAndModerateRatios) {
  EXPECT_NEAR(doll->TotalMass(), 50.0f, 1e-3f);
  EXPECT_NEAR(Part(PartName::Hip)->rb->Mass(), 50.0f / 5.18f, 1e-3f);
  EXPECT_NEAR(Part(PartName::LeftHand)->rb->Mass(), 50.0f * 0.02f / 5.18f, 1e-4f);
  EXPECT_NEAR(doll->hip->CalculateMass(true, true), 50.0f, 1e-3f);
  for (const auto& p : doll->bodyparts) {
    Rigidbody* other = p->joint->ConnectedBody();
    if (!other) continue;
    float ratio = p->rb->Mass() / other->Mass();
    EXPECT_FLOAT_EQ(p->joint->ConnectedMassScale(), ratio) << p->Name();
    EXPECT_LT(std::fmax(ratio, 1.0f / ratio), 6.0f) << p->Name();
  }
}

TEST_F(CheerBodyFixture, StandsAboutOnePointSevenTallWithLocatorsInPlace) {
  // As built (the stand-up clip has not written a frame yet): the rest pose, standing.
  Bounds all = Part(PartName::Hip)->col->Bounds();
  for (const auto& p : doll->bodyparts) all.Encapsulate(p->col->Bounds());
  EXPECT_NEAR(all.Max().y, 1.7f, 0.05f);
  EXPECT_NEAR(all.Min().y, 0.0f, 0.03f);

  // The hip's frame is turned so that its local Z is her right: standing, its Euler angles read
  // (0, 90, 0) and a turn about world X shows in Z.
  Vector3 e = Part(PartName::Hip)->GetTransform().Rotation().EulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 0.01f);
  EXPECT_NEAR(e.y, 90.0f, 0.01f);
  EXPECT_NEAR(e.z, 0.0f, 0.01f);

  Transform* forward = CheerBodyTemplate::FindLocator(*body, "hipForwardLocator");
  Transform* medal = CheerBodyTemplate::FindLocator(*body, "medalLocator");
  Transform* chest = CheerBodyTemplate::FindLocator(*body, "chestFrontLocator");
  Transform* hat = CheerBodyTemplate::FindLocator(*body, "hatLocator");
  ASSERT_TRUE(forward && medal && chest && hat);
  EXPECT_LT(Vector3::Angle(forward->Forward(), Vector3::Forward()), 0.01f);
  EXPECT_TRUE(forward->IsChildOf(&Part(PartName::Hip)->GetTransform()));
  Vector3 chestPos = Part(PartName::Spine2)->GetTransform().Position();
  EXPECT_GT(medal->Position().z, chestPos.z + 0.08f);
  EXPECT_GT(chest->Position().z, chestPos.z + 0.1f);
  EXPECT_NEAR(hat->Position().y, all.Max().y, 0.05f);
}

TEST_F(CheerBodyFixture, RegisteredAsATemplateWithItsPoses) {
  CheerBodyTemplate::Register();
  GameObject* made = Templates::Instantiate(CheerBodyTemplate::TemplateName);
  ASSERT_NE(made, nullptr);
  Doll* d = made->GetComponent<Doll>();
  ASSERT_NE(d, nullptr);
  for (const char* name : {"stand", "curl", "straight", "success"}) {
    const Pose* p = d->GetPose(name, true);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->parts.size(), 20u) << name;
  }
  EXPECT_EQ(d->GetPose("stand", false), doll->GetPose("stand", false));  // one shared cache
}

TEST_F(CheerBodyFixture, StandUpIsTheDefaultStateAndTheBodyIsKinematicWhileAnimated) {
  EXPECT_EQ(animator->CurrentStateName(), CheerClips::StandUp);
  for (const auto& p : doll->bodyparts) EXPECT_TRUE(p->rb->IsKinematic());
  int frames = 0;
  while (animator->GetCurrentStateNormalizedTime() < 0.9f && frames < 600) {
    engine.Step(kFrame);
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, 0.9f * CheerClips::StandUpLength, 2 * kFrame);
  Vector3 hip = Part(PartName::Hip)->GetTransform().Position();
  EXPECT_NEAR(hip.y, 0.95f, 0.1f);  // nearly up

  animator->SetEnabled(false);
  for (const auto& p : doll->bodyparts) EXPECT_FALSE(p->rb->IsKinematic());
  animator->SetEnabled(true);
  for (const auto& p : doll->bodyparts) EXPECT_TRUE(p->rb->IsKinematic());
}

TEST_F(CheerBodyFixture, RunCycleStepsTwicePerLoop) {
  int steps = 0;
  animator->Events().Add([&](const AnimationEvent& e) {
    if (e.name == CheerClips::FootstepEvent) ++steps;
  });
  animator->Play(CheerClips::Run);
  // Three whole loops and a little.
  Frames(static_cast<int>(3 * CheerClips::RunLength / kFrame) + 2);
  EXPECT_EQ(steps, 6);
}

TEST_F(CheerBodyFixture, SolidifiedPartsStayWhereCodePutsThemAndFallWhenReleased) {
  ReleaseInTheAir(5);
  doll->SetToPose("stand");
  doll->Solidify(true);
  Transform& hipT = Part(PartName::Hip)->GetTransform();
  hipT.SetPosition({0.5f, 6, 0});
  Frames(30);
  EXPECT_LT(Vector3::Distance(hipT.Position(), {0.5f, 6, 0}), 1e-4f);

  doll->Solidify(false);
  doll->ClearVelocity();
  Frames(30);  // half a second of free fall: about 1.2 units
  float dropped = 6 - hipT.Position().y;
  EXPECT_NEAR(dropped, 0.5f * 9.81f * 0.25f, 0.15f);
  for (const auto& p : doll->bodyparts) EXPECT_LT(p->rb->Velocity().y, -4.0f) << p->Name();
}

TEST_F(CheerBodyFixture, VelocitiesAndForcesReachEveryPart) {
  ReleaseInTheAir();
  doll->SetVelocity({1, 2, 3});
  for (const auto& p : doll->bodyparts) EXPECT_EQ(p->rb->Velocity(), Vector3(1, 2, 3)) << p->Name();
  doll->AddForce({0, 0, 2}, ForceMode::VelocityChange);
  for (const auto& p : doll->bodyparts) EXPECT_NEAR(p->rb->Velocity().z, 5.0f, 1e-4f) << p->Name();
  doll->ClearVelocity();
  for (const auto& p : doll->bodyparts) {
    EXPECT_EQ(p->rb->Velocity(), Vector3::Zero());
    EXPECT_EQ(p->rb->AngularVelocity(), Vector3::Zero());
  }
  // The same impulse at one point above the body: every part is pushed, and spun about that point.
  Vector3 above = doll->hip->rb->WorldCenterOfMass() + Vector3(0, 1, 0);
  doll->AddForce({0, 0, 1}, ForceMode::Impulse, above);
  for (const auto& p : doll->bodyparts) {
    EXPECT_NEAR(p->rb->Velocity().z, 1.0f / p->rb->Mass(), 1e-3f) << p->Name();
    EXPECT_GT(p->rb->AngularVelocity().x, 0.0f) << p->Name();  // pitched forwards, about +X
  }
}

TEST_F(CheerBodyFixture, SetToPosePlacesEveryPartAtThePose) {
  ReleaseInTheAir();
  const Pose* curl = doll->SetToPose("curl");
  ASSERT_NE(curl, nullptr);
  for (const PosePart& pp : curl->parts) {
    Transform& t = Part(pp.part)->GetTransform();
    EXPECT_LT(Quaternion::Angle(t.LocalRotation(), pp.localRot), 0.05f) << PartNameUtils::ToString(pp.part);
    EXPECT_LT(Vector3::Distance(t.LocalPosition(), pp.localPos), 1e-4f);
  }
  // The knees are bent far in the tuck.
  EXPECT_GT(Quaternion::Angle(Part(PartName::LeftLeg)->GetTransform().LocalRotation(), Quaternion::Identity()), 100.0f);
}

class CheerBodyPoseHold : public CheerBodyFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(CheerBodyPoseHold, AFallingDollFollowingAPoseKeepsItsShape) {
  ReleaseInTheAir();
  doll->SetToPose(GetParam());
  ASSERT_NE(doll->FollowPose(GetParam()), nullptr);
  float worst = 0;
  std::string where;
  for (int i = 0; i < 90; ++i) {
    engine.Step(kFrame);
    std::string w;
    float e = WorstJointError(&w);
    if (e > worst) {
      worst = e;
      where = w;
    }
  }
  EXPECT_LT(worst, 6.0f) << "at " << where;
  // Falling freely the whole time.
  EXPECT_LT(doll->hip->rb->Velocity().y, -12.0f);
}

INSTANTIATE_TEST_SUITE_P(Poses, CheerBodyPoseHold, ::testing::Values("stand", "curl", "straight", "success"));

TEST_F(CheerBodyFixture, FromOnePoseToAnotherTheDrivesBringTheBodyAcross) {
  // The switches the flip makes: straight to curl and back. Arms swinging across half a turn settle
  // with some wobble, so the bound is looser than for holding a pose.
  for (auto [from, to] : {std::pair{"straight", "curl"}, std::pair{"curl", "straight"}}) {
    ReleaseInTheAir();
    doll->SetToPose(from);
    doll->FollowPose(from);
    Frames(10);
    doll->FollowPose(to);
    Frames(60);
    float worst = 0;
    std::string where;
    for (int i = 0; i < 30; ++i) {
      engine.Step(kFrame);
      std::string w;
      float e = WorstJointError(&w);
      if (e > worst) {
        worst = e;
        where = w;
      }
    }
    EXPECT_LT(worst, 15.0f) << from << " to " << to << ", at " << where;
  }
}

TEST_F(CheerBodyFixture, TheHipDriveSpinsTheBodyAboutWorldXWithTheEulerZAngleFalling) {
  ReleaseInTheAir(50);
  doll->SetToPose("curl");
  doll->FollowPose("curl");
  ConfigurableJoint& hipJoint = *doll->hip->joint;
  hipJoint.SetAngularYZDrive(JointDrive{0, 10, FLT_MAX});
  hipJoint.SetTargetAngularVelocity({0, 0, -5});

  float lastZ = doll->hip->rb->Rotation().EulerAngles().z;
  float fallen = 0, risen = 0;
  for (int i = 0; i < 90; ++i) {
    engine.Step(kFrame);
    float z = doll->hip->rb->Rotation().EulerAngles().z;
    float d = Mathf::DeltaAngle(lastZ, z);
    if (d < 0) fallen += -d;
    else risen += d;
    lastZ = z;
  }
  Vector3 w = doll->hip->rb->AngularVelocity();
  EXPECT_LT(w.x, -2.5f);
  EXPECT_LT(std::fabs(w.y), 0.3f * std::fabs(w.x));
  EXPECT_LT(std::fabs(w.z), 0.3f * std::fabs(w.x));
  // A second and a half, speeding up towards 5 rad/s: most of a turn, all of it downwards.
  EXPECT_GT(fallen, 270.0f);
  EXPECT_LT(risen, 5.0f);
  // The tuck holds while spinning.
  std::string where;
  EXPECT_LT(WorstJointError(&where), 12.0f) << "at " << where;

  // Braking with the off drive and no target slows the spin.
  hipJoint.SetAngularYZDrive(JointDrive{0, 3, FLT_MAX});
  hipJoint.SetTargetAngularVelocity({0, 0, 0});
  Frames(60);
  EXPECT_LT(std::fabs(doll->hip->rb->AngularVelocity().x), std::fabs(w.x) * 0.8f);
}

TEST_F(CheerBodyFixture, LoosenedBodyGoesLimp) {
  ReleaseInTheAir();
  doll->SetToPose("straight");
  doll->FollowPose("straight");
  Frames(5);
  doll->Loosen();
  for (const auto& p : doll->bodyparts) EXPECT_EQ(p->joint->SlerpDrive(), doll->loosenDrive.ToJointDrive());
  // A push on the hands alone now bends the arms well away from the pose.
  doll->FindPart(PartName::LeftHand)->rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  doll->FindPart(PartName::RightHand)->rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  Frames(30);
  EXPECT_GT(WorstJointError(), 10.0f);
}

namespace {

// A body that never joins the simulation, for reading clip poses from its transforms.
struct PosedBody {
  GameObject* holder;
  GameObject* body;
  Doll* doll;
  PosedBody() {
    holder = GameObject::Create("Stage", nullptr, false);
    body = CheerBodyTemplate::Build(&holder->GetTransform());
    doll = body->GetComponentInChildren<Doll>(true);
  }
  float LowestFoot() {
    float low = 1e9f;
    for (PartName f : {PartName::LeftFoot, PartName::RightFoot}) low = std::fmin(low, doll->FindPart(f)->col->Bounds().Min().y);
    return low;
  }
  float Lowest() {
    float low = 1e9f;
    for (const auto& p : doll->bodyparts) low = std::fmin(low, p->col->Bounds().Min().y);
    return low;
  }
  Transform& HipT() { return doll->FindPart(PartName::Hip)->GetTransform(); }
};

}  // namespace

TEST(CheerClips, GroundedClipsKeepTheFeetOnTheFloorAndNothingBelowIt) {
  Engine engine;
  PosedBody b;
  struct Case {
    const char* state;
    float maxLowestFoot;  // how high the lower foot may be at any sample
  };
  const Case cases[] = {{CheerClips::StandUp, 0.03f}, {CheerClips::Stand, 0.03f}, {CheerClips::Shop, 0.03f},
                        {CheerClips::Run, 0.12f}};
  for (const Case& c : cases) {
    auto clip = CheerClips::Get(c.state);
    ASSERT_NE(clip, nullptr) << c.state;
    for (int i = 0; i <= 40; ++i) {
      float t = clip->length * static_cast<float>(i) / 40.0f;
      clip->SampleAnimation(b.body->GetTransform(), t);
      EXPECT_GT(b.Lowest(), -0.03f) << c.state << " at " << t;
      EXPECT_LT(b.LowestFoot(), c.maxLowestFoot) << c.state << " at " << t;
    }
  }
}

TEST(CheerClips, RunFootstepsFallWhenAFootLands) {
  Engine engine;
  PosedBody b;
  auto run = CheerClips::Get(CheerClips::Run);
  ASSERT_EQ(run->events.size(), 2u);
  PartName feet[] = {PartName::LeftFoot, PartName::RightFoot};
  for (size_t i = 0; i < 2; ++i) {
    const AnimationEvent& e = run->events[i];
    EXPECT_EQ(e.name, CheerClips::FootstepEvent);
    run->SampleAnimation(b.body->GetTransform(), e.normalizedTime * run->length);
    EXPECT_LT(b.doll->FindPart(feet[i])->col->Bounds().Min().y, 0.03f) << "step " << i;
    // Just before, that foot was still in the air.
    run->SampleAnimation(b.body->GetTransform(), (e.normalizedTime - 0.1f) * run->length);
    EXPECT_GT(b.doll->FindPart(feet[i])->col->Bounds().Min().y, 0.05f) << "step " << i;
  }
}

TEST(CheerClips, StandUpRisesFromASquatAndTheWinMovesFollowTheirParameters) {
  Engine engine;
  PosedBody b;
  auto standUp = CheerClips::Get(CheerClips::StandUp);
  EXPECT_FALSE(standUp->loop);
  EXPECT_FLOAT_EQ(standUp->length, CheerClips::StandUpLength);
  standUp->SampleAnimation(b.body->GetTransform(), 0);
  float low = b.HipT().Position().y;
  standUp->SampleAnimation(b.body->GetTransform(), 0.9f * standUp->length);
  float nearlyUp = b.HipT().Position().y;
  EXPECT_LT(low, 0.6f);
  EXPECT_GT(nearlyUp, 0.9f);

  // The win moves read their float parameter, 0..1.
  ClipBindings parts(&b.body->GetTransform());
  std::map<std::string, float> params;
  auto winB = CheerClips::Get(CheerClips::WinB);
  params[CheerClips::WinB] = 0.5f;  // top of the jump, half way round the flip
  winB->Sample(parts, 0, &params);
  EXPECT_GT(b.HipT().Position().y, 1.5f);
  Vector3 up = b.HipT().Rotation() * Vector3::Up();
  EXPECT_LT(up.y, -0.5f) << "upside down at the top of the flip";
  params[CheerClips::WinB] = 1.0f;
  winB->Sample(parts, 0, &params);
  EXPECT_NEAR(b.HipT().Position().y, 0.95f, 0.02f);
  EXPECT_GT((b.HipT().Rotation() * Vector3::Up()).y, 0.99f);

  auto winA = CheerClips::Get(CheerClips::WinA);
  params[CheerClips::WinA] = 1.0f;
  winA->Sample(parts, 0, &params);
  Transform& hand = b.doll->FindPart(PartName::LeftHand)->GetTransform();
  EXPECT_GT(hand.Position().y, 1.9f) << "arms up at the end of the pose";
}

TEST(CheerClips, PosesFromTheClipsLookTheirPart) {
  Engine engine;
  PosedBody b;
  auto sample = [&](const char* pose) { CheerClips::PoseClip(pose)->SampleAnimation(b.body->GetTransform(), 0); };
  Transform& hip = b.HipT();
  Transform& head = b.doll->FindPart(PartName::Head)->GetTransform();
  Transform& knee = b.doll->FindPart(PartName::LeftLeg)->GetTransform();
  Transform& foot = b.doll->FindPart(PartName::LeftFoot)->GetTransform();
  Transform& hand = b.doll->FindPart(PartName::LeftHand)->GetTransform();

  sample("curl");  // knees up in front, feet tucked under, compact
  EXPECT_GT(knee.Position().z - hip.Position().z, 0.3f);
  EXPECT_GT(knee.Position().y, hip.Position().y - 0.05f);
  EXPECT_LT(Vector3::Distance(foot.Position(), hip.Position()), 0.45f);
  EXPECT_LT(Vector3::Distance(head.Position(), knee.Position()), 0.6f);

  sample("straight");  // long: hands high over the head, feet far below
  EXPECT_GT(hand.Position().y, head.Position().y + 0.3f);
  EXPECT_GT(hip.Position().y - foot.Position().y, 0.8f);

  sample("success");  // standing, hands up and apart
  EXPECT_GT(hand.Position().y, head.Position().y);
  EXPECT_LT(hand.Position().x, -0.4f);
  EXPECT_NEAR(foot.Position().y, 0.08f, 0.01f);

  sample("stand");
  EXPECT_LT(hand.Position().y, hip.Position().y);
}
