// The doll and its poses on a small hand-built body: pose lookup and caching, following, instant and
// timed posing, masks, mass authoring and the part name guess.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "corvane/Bodypart.h"
#include "corvane/Doll.h"
#include "corvane/ManualPose.h"
#include "corvane/PoseHolder.h"
#include "corvane/PoseTemplate.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

using namespace engine;
using namespace Corvane;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// A three-part chain: hip (joined to the world) -> spine -> head, plus a jointless left hand under
// the hip. Objects are named "test_<Part>" so the name guess finds the parts.
GameObject* BuildChain(Transform* parent) {
  // Created inactive and switched on at the end, so the parts, the joints and the doll's part list
  // are in place before the body becomes active. A null parent puts the body among the scene's
  // roots.
  GameObject* root = GameObject::Create("Chain", parent, false);
  auto add = [](const std::string& name, Transform* under, Vector3 pos, Rigidbody* connectTo, bool joint) {
    GameObject* go = GameObject::Create(name, under);
    go->GetTransform().SetLocalPosition(pos);
    auto* col = go->AddComponent<BoxCollider>();
    col->SetSize({0.2f, 0.2f, 0.2f});
    auto* rb = go->AddComponent<Rigidbody>();
    // Four parts of 10 give the total of 40 that the mass tests start from.
    rb->SetMass(10);
    // Kinematic bodies are not moved by forces or joint drives, so the transforms the tests read
    // change through poses and tweens, not through the simulation.
    rb->SetKinematic(true);
    if (joint) {
      auto* j = go->AddComponent<ConfigurableJoint>();
      j->SetConnectedBody(connectTo);
      j->SetRotationDriveMode(RotationDriveMode::Slerp);
    }
    // Added last, once the rigidbody and the optional joint exist on the object; the tests later
    // read partName, rb and joint from this component.
    go->AddComponent<Bodypart>()->Reset();
    return go;
  };
  GameObject* hip = add("test_Hip", &root->GetTransform(), {0, 1, 0}, nullptr, true);
  GameObject* spine = add("test_Spine", &hip->GetTransform(), {0, 0.3f, 0}, hip->GetComponent<Rigidbody>(), true);
  add("test_Head", &spine->GetTransform(), {0, 0.3f, 0}, spine->GetComponent<Rigidbody>(), true);
  // Built after the spine, so a walk down the hierarchy meets Hip, Spine, Head and then LeftHand.
  // It gives the tests a part that has a mass but cannot be driven.
  add("test_LeftHand", &hip->GetTransform(), {-0.3f, 0, 0}, nullptr, false);
  root->AddComponent<Doll>()->FindBodyparts();
  root->SetActive(true);
  return root;
}

// A still clip turning Spine about X and Head about Z by the given angles, and moving Spine.
std::shared_ptr<AnimationClip> BendClip(float spineDeg, float headDeg, float length = 1) {
  auto c = std::make_shared<AnimationClip>();
  c->length = length;
  // The angles are captured by value because the clip calls this after BendClip has returned.
  c->write = [spineDeg, headDeg](ClipContext& ctx) {
    // At time t the bend has gone t / length of the way, so sample times can be told apart.
    float k = ctx.normalizedTime;
    // The clip addresses parts by bare name, without the "test_" prefix of the objects. It writes
    // nothing for Hip and LeftHand.
    ctx.SetLocalEuler("Spine", {spineDeg * k, 0, 0});
    ctx.SetLocalEuler("Head", {0, 0, headDeg * k});
    ctx.SetLocalPosition("Spine", {0, 0.3f + 0.1f * k, 0});
  };
  return c;
}

// The default time of 1 matches BendClip's default length of 1, so such a template samples the
// finished bend: k is 1, the angles are the full ones and the spine sits at y = 0.4.
std::shared_ptr<PoseTemplate> Template(const std::string& name, std::shared_ptr<AnimationClip> clip, float time = 1) {
  auto t = std::make_shared<PoseTemplate>();
  t->name = name;
  t->clip = std::move(clip);
  t->time = time;
  return t;
}

std::shared_ptr<PoseHolder> ChainHolder() {
  auto h = std::make_shared<PoseHolder>();
  // The holder gets the same builder as the tested doll, so part names and mask paths agree
  // between the sampled body and the real one.
  h->bodyTemplate = BuildChain;
  // The two poses bend in opposite directions, so a test can tell which one was applied. The
  // caching test relies on "straight" being at index 1.
  h->templates = {Template("curl", BendClip(60, 30)), Template("straight", BendClip(-20, -10))};
  return h;
}

// Gives each test a fresh engine, body and holder. The engine is declared first, so it is
// constructed before the other members and destroyed after them. body and doll are plain pointers
// that the fixture does not delete.
struct DollFixture : ::testing::Test {
  Engine engine;
  GameObject* body = nullptr;
  Doll* doll = nullptr;
  std::shared_ptr<PoseHolder> holder;

  void SetUp() override {
    Physics::SetGravity({0, 0, 0});
    body = BuildChain(nullptr);
    doll = body->GetComponent<Doll>();
    holder = ChainHolder();
    doll->poseHolder = holder;
  }
  Bodypart* Part(PartName n) { return doll->FindPart(n); }
  // Dereferences without a check, so it fits Hip, Spine and Head but not LeftHand, whose joint is
  // null.
  ConfigurableJoint& JointOf(PartName n) { return *Part(n)->joint; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrameSeconds);
  }
};

// Compares the angle between the rotations, not their components, so rounding from Euler
// conversions and tweens stays within the tolerance.
bool SameRotation(const Quaternion& a, const Quaternion& b, float tolDeg = 0.05f) {
  return Quaternion::Angle(a, b) <= tolDeg;
}

}  // namespace

TEST_F(DollFixture, FindBodypartsCollectsEveryPartInHierarchyOrderAndTheHip) {
  ASSERT_EQ(doll->bodyparts.size(), 4u);
  EXPECT_EQ(doll->bodyparts[0]->partName, PartName::Hip);
  EXPECT_EQ(doll->bodyparts[1]->partName, PartName::Spine);
  EXPECT_EQ(doll->bodyparts[2]->partName, PartName::Head);
  EXPECT_EQ(doll->bodyparts[3]->partName, PartName::LeftHand);
  EXPECT_EQ(doll->hip.Get(), doll->bodyparts[0].Get());
  EXPECT_FALSE(doll->bodyparts[3]->joint);
}

// The joint serves as the probe: its target and drive are overwritten by hand, and whether those
// values survive the next FollowPose shows whether the pose was applied again.
TEST_F(DollFixture, FollowingTheSamePoseTwiceAppliesItOnce) {
  const Pose* curl = doll->FollowPose("curl");
  ASSERT_NE(curl, nullptr);
  EXPECT_EQ(doll->followingPose, curl);
  Quaternion applied = JointOf(PartName::Spine).TargetRotation();
  EXPECT_FALSE(SameRotation(applied, Quaternion::Identity()));

  // Something else moves the joint; following "curl" again must not touch it.
  JointOf(PartName::Spine).SetTargetRotation(Quaternion::Euler(0, 45, 0));
  JointOf(PartName::Spine).SetSlerpDrive(JointDrive{1, 2, 3});
  EXPECT_EQ(doll->FollowPose("curl"), curl);
  EXPECT_TRUE(SameRotation(JointOf(PartName::Spine).TargetRotation(), Quaternion::Euler(0, 45, 0)));
  EXPECT_EQ(JointOf(PartName::Spine).SlerpDrive(), (JointDrive{1, 2, 3}));

  // A different pose in between makes "curl" apply again.
  const Pose* straight = doll->FollowPose("straight");
  ASSERT_NE(straight, nullptr);
  EXPECT_EQ(doll->followingPose, straight);
  Quaternion straightTarget = JointOf(PartName::Spine).TargetRotation();
  // Without this difference the return to "curl" below would prove nothing, as the target would
  // have matched already.
  EXPECT_FALSE(SameRotation(straightTarget, applied));
  doll->FollowPose("curl");
  EXPECT_TRUE(SameRotation(JointOf(PartName::Spine).TargetRotation(), applied));
  EXPECT_EQ(JointOf(PartName::Spine).SlerpDrive(), doll->defaultDrive.ToJointDrive());

  // ClearFollowingPose lets the same pose apply again.
  JointOf(PartName::Head).SetTargetRotation(Quaternion::Identity());
  doll->ClearFollowingPose();
  doll->FollowPose("curl");
  EXPECT_FALSE(SameRotation(JointOf(PartName::Head).TargetRotation(), Quaternion::Identity()));
}

TEST_F(DollFixture, FollowPoseUsesTheOverrideDriveAndSkipsJointlessParts) {
  CustomJointDrive strong{500, 20, 1000};
  doll->FollowPose("curl", strong);
  EXPECT_EQ(JointOf(PartName::Spine).SlerpDrive(), strong.ToJointDrive());
  EXPECT_EQ(JointOf(PartName::Head).SlerpDrive(), strong.ToJointDrive());
  // The hand has no joint: nothing to drive, nothing breaks.
  EXPECT_FALSE(Part(PartName::LeftHand)->joint);
}

TEST_F(DollFixture, UnknownPoseNamesDoNothingAndReturnNothing) {
  Quaternion before = Part(PartName::Spine)->GetTransform().LocalRotation();
  EXPECT_EQ(doll->FollowPose("cartwheel"), nullptr);
  EXPECT_EQ(doll->SetToPose("cartwheel"), nullptr);
  EXPECT_EQ(doll->TweenToPose("cartwheel", 0.2f), nullptr);
  EXPECT_EQ(doll->followingPose, nullptr);
  EXPECT_TRUE(SameRotation(Part(PartName::Spine)->GetTransform().LocalRotation(), before));
}

TEST_F(DollFixture, LoosenReplacesTheDrivesButKeepsTheTargets) {
  doll->FollowPose("curl");
  Quaternion spine = JointOf(PartName::Spine).TargetRotation();
  Quaternion head = JointOf(PartName::Head).TargetRotation();
  doll->Loosen();
  EXPECT_EQ(JointOf(PartName::Spine).SlerpDrive(), doll->loosenDrive.ToJointDrive());
  EXPECT_EQ(JointOf(PartName::Head).SlerpDrive(), doll->loosenDrive.ToJointDrive());
  // Compared exactly, not within a tolerance: the targets have to be left untouched, not worked
  // out again.
  EXPECT_EQ(JointOf(PartName::Spine).TargetRotation(), spine);
  EXPECT_EQ(JointOf(PartName::Head).TargetRotation(), head);
}

TEST_F(DollFixture, AManualPoseNamedLikeATemplateHidesItForFollowPoseOnly) {
  Pose manual;
  manual.name = "curl";
  // The manual pose turns the spine 90 degrees about Z, while the template of the same name turns
  // it 60 about X, so the resulting rotation tells which of the two was used.
  manual.parts = {{PartName::Spine, {0, 0.5f, 0}, {0, 0, 90}, Quaternion::Euler(0, 0, 90)}};
  holder->manuals.push_back(std::make_shared<ManualPose>(manual));

  const Pose* followed = doll->FollowPose("curl");
  ASSERT_NE(followed, nullptr);
  EXPECT_TRUE(followed->isManual);
  // Manual poses set the target rotation as written, without the joint-space rule.
  EXPECT_TRUE(SameRotation(JointOf(PartName::Spine).TargetRotation(), Quaternion::Euler(0, 0, 90), 0.001f));

  const Pose* placed = doll->SetToPose("curl");
  ASSERT_NE(placed, nullptr);
  EXPECT_FALSE(placed->isManual);
  EXPECT_NEAR(Part(PartName::Spine)->GetTransform().LocalEulerAngles().x, 60.0f, 0.01f);

  const Pose* tweened = doll->TweenToPose("curl", 0.1f);
  ASSERT_NE(tweened, nullptr);
  EXPECT_FALSE(tweened->isManual);

  // A manual entry without a pose is passed over.
  auto empty = std::make_shared<ManualPose>();
  // Put at the front, so that a search from the start meets the entry without a pose before the
  // valid one.
  holder->manuals.insert(holder->manuals.begin(), empty);
  // The second argument says whether manual poses take part in the lookup: true finds the manual
  // "curl", false the sampled one.
  EXPECT_TRUE(holder->GetPose("curl", true)->isManual);
  EXPECT_FALSE(holder->GetPose("curl", false)->isManual);
}

TEST_F(DollFixture, SetToPosePlacesThePartsAndLeavesTheFollowedPoseAlone) {
  // Followed first, so that there is a pose other than "curl" which SetToPose could wrongly
  // replace or clear.
  const Pose* followed = doll->FollowPose("straight");
  const Pose* pose = doll->SetToPose("curl");
  ASSERT_NE(pose, nullptr);
  EXPECT_EQ(doll->followingPose, followed);
  Transform& spine = Part(PartName::Spine)->GetTransform();
  Transform& head = Part(PartName::Head)->GetTransform();
  EXPECT_TRUE(SameRotation(spine.LocalRotation(), Quaternion::Euler(60, 0, 0)));
  EXPECT_TRUE(SameRotation(head.LocalRotation(), Quaternion::Euler(0, 0, 30)));
  // The rest height of 0.3 plus the 0.1 of the finished bend.
  EXPECT_NEAR(spine.LocalPosition().y, 0.4f, 1e-5f);
  // Following the pose that was followed before the instant pose does nothing.
  JointOf(PartName::Spine).SetTargetRotation(Quaternion::Identity());
  doll->FollowPose("straight");
  EXPECT_EQ(JointOf(PartName::Spine).TargetRotation(), Quaternion::Identity());
}

TEST_F(DollFixture, TweenToPoseMovesThePartsOverTheDurationTheShortWay) {
  Transform& spine = Part(PartName::Spine)->GetTransform();
  // Start just short of a full turn about X: the short way to 60 goes up through 0.
  spine.SetLocalEulerAngles({-20, 0, 0});
  doll->TweenToPose("curl", 0.5f);
  Frames(15);  // a quarter of a second
  // Brings the angle into the range around zero, so 340 reads as -20. Plain interpolation from 340
  // down to 60 would be near 200 halfway, which becomes -160 here and fails the lower bound.
  float mid = Mathf::DeltaAngle(0, spine.LocalEulerAngles().x);
  EXPECT_GT(mid, -20.0f);
  EXPECT_LT(mid, 60.0f);
  // That makes 45 frames or 0.75 s, past the tween's end at 0.5 s, so the parts must have arrived.
  Frames(30);
  EXPECT_TRUE(SameRotation(spine.LocalRotation(), Quaternion::Euler(60, 0, 0), 0.1f));
  EXPECT_NEAR(spine.LocalPosition().y, 0.4f, 1e-4f);
  EXPECT_TRUE(SameRotation(Part(PartName::Head)->GetTransform().LocalRotation(), Quaternion::Euler(0, 0, 30), 0.1f));
}

TEST_F(DollFixture, ANewTweenToPoseReplacesTheRunningOne) {
  doll->TweenToPose("curl", 1.0f);
  Frames(6);
  doll->TweenToPose("straight", 0.2f);
  // About 0.6 s have now run since the first tween began, less than its 1 s, while the second
  // needed just 0.2 s.
  Frames(30);  // the curl move would still be running if it had not been stopped
  EXPECT_TRUE(SameRotation(Part(PartName::Spine)->GetTransform().LocalRotation(), Quaternion::Euler(-20, 0, 0), 0.1f));
}

TEST_F(DollFixture, PosesAreSampledOnceOnATemporaryCopyAndCached) {
  Frames(1);
  int bodiesBefore = Physics::World().BodyCount();
  // No manual pose is named "curl", so the differing flags do not matter and both routes must
  // return the same cached pointer.
  const Pose* a = holder->GetPose("curl", false);
  const Pose* b = doll->GetPose("curl", true);
  EXPECT_EQ(a, b);
  EXPECT_EQ(holder->SampleCount(), 1);
  EXPECT_EQ(holder->CachedCount(), 1u);
  // The copy never joined the simulation and is gone after the frame.
  EXPECT_EQ(Physics::World().BodyCount(), bodiesBefore);
  Frames(1);
  // Counts sampling roots and bodies together; the fixture's own "Chain" is the one that may
  // remain.
  int chains = 0;
  for (auto& r : engine.ActiveScene().Roots())
    if (r->Name() == "PoseSampling" || r->Name() == "Chain") ++chains;
  EXPECT_EQ(chains, 1);

  // "curl" is cached already, so just "straight" is sampled and the count goes from 1 to 2.
  holder->PreSetupPoses();
  EXPECT_EQ(holder->SampleCount(), 2);
  EXPECT_TRUE(holder->IsCached(*holder->templates[1]));
  // A second doll on the same holder shares the cache.
  GameObject* other = BuildChain(nullptr);
  other->GetComponent<Doll>()->poseHolder = holder;
  EXPECT_EQ(other->GetComponent<Doll>()->FollowPose("straight"), holder->GetPose("straight", false));
  EXPECT_EQ(holder->SampleCount(), 2);
}

TEST_F(DollFixture, SampledPoseRecordsEveryAllowedPartAtTheTemplateTime) {
  // Halfway through the clip k is 0.5, which gives a spine angle of 30 degrees and a height of 0.3
  // + 0.05 = 0.35. The template is passed directly and need not be in the holder's list.
  auto half = Template("half", BendClip(60, 30, 2.0f), 1.0f);  // one second into a two-second clip
  const Pose* p = holder->GetPose(*half);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "half");
  EXPECT_FALSE(p->isManual);
  // Hip and LeftHand are recorded too, although the clip does not write them.
  ASSERT_EQ(p->parts.size(), 4u);
  const PosePart* spine = p->Find(PartName::Spine);
  ASSERT_NE(spine, nullptr);
  EXPECT_NEAR(spine->localEul.x, 30.0f, 0.01f);
  EXPECT_TRUE(SameRotation(spine->localRot, Quaternion::Euler(30, 0, 0)));
  EXPECT_NEAR(spine->localPos.y, 0.35f, 1e-5f);

  // A normalized time is a fraction of the clip: 0.25 of two seconds is half a second.
  auto quarter = Template("quarter", BendClip(60, 30, 2.0f), 0.25f);
  // Without the flag 0.25 would mean a quarter of a second, so k would be 0.125 and the angle 7.5
  // degrees instead of 15.
  quarter->normalizedTime = true;
  EXPECT_FLOAT_EQ(quarter->SampleTime(), 0.5f);
  EXPECT_NEAR(holder->GetPose(*quarter)->Find(PartName::Spine)->localEul.x, 15.0f, 0.01f);
}

TEST_F(DollFixture, MaskLeavesSwitchedOffPathsOutOfTheSample) {
  auto masked = Template("masked", BendClip(60, 30));
  auto mask = std::make_shared<PoseMask>();
  // Hip and LeftHand are not listed, and unlisted paths stay in the sample; here just the false
  // entry removes a part.
  mask->paths = {{"test_Hip/test_Spine/test_Head", false}, {"test_Hip/test_Spine", true}};
  masked->mask = mask;
  const Pose* p = holder->GetPose(*masked);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->Find(PartName::Hip), nullptr);
  EXPECT_NE(p->Find(PartName::Spine), nullptr);
  EXPECT_EQ(p->Find(PartName::Head), nullptr);
  EXPECT_NE(p->Find(PartName::LeftHand), nullptr);
}

TEST_F(DollFixture, IsAllowedByMaskPath) {
  Transform& root = body->GetTransform();
  Transform& hip = Part(PartName::Hip)->GetTransform();
  Transform& spine = Part(PartName::Spine)->GetTransform();
  Transform& head = Part(PartName::Head)->GetTransform();
  GameObject* outside = GameObject::Create("Elsewhere");

  PoseTemplate none;
  EXPECT_TRUE(none.IsAllowed(root, head));

  PoseTemplate t;
  auto mask = std::make_shared<PoseMask>();
  // Switching the hip off does not reach the parts below it: LeftHand hangs under the hip without
  // an entry of its own and is still allowed.
  mask->paths = {{"test_Hip", false}, {"test_Hip/test_Spine", true}, {"test_Hip/test_Spine/test_Head", false}};
  t.mask = mask;
  struct Case {
    const char* what;
    const Transform* target;
    bool allowed;
  };
  const Case cases[] = {
      {"the root itself (blank path)", &root, true},
      {"listed off", &hip, false},
      {"listed on", &spine, true},
      {"listed off, nested", &head, false},
      {"not listed", &Part(PartName::LeftHand)->GetTransform(), true},
      {"not under the root (blank path)", &outside->GetTransform(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(t.IsAllowed(root, *c.target), c.allowed) << c.what;
  // The path leaves out the root's own name, which is the form the mask entries use.
  EXPECT_EQ(PoseTemplate::RelativePath(root, head), "test_Hip/test_Spine/test_Head");
}

TEST_F(DollFixture, DistributeMassKeepsTheTotalAndSplitsItByTheTable) {
  float total = doll->TotalMass();
  ASSERT_FLOAT_EQ(total, 40.0f);
  // A share is the total times the part's weight over the sum of weights: about 22.6 for the hip
  // and 0.45 for the hand.
  doll->DistributeMass();
  EXPECT_NEAR(doll->TotalMass(), 40.0f, 1e-4f);
  // Hip 1, Spine 0.5, Head 0.25, LeftHand 0.02 of 1.77.
  EXPECT_NEAR(Part(PartName::Hip)->rb->Mass(), 40.0f * 1.0f / 1.77f, 1e-4f);
  EXPECT_NEAR(Part(PartName::LeftHand)->rb->Mass(), 40.0f * 0.02f / 1.77f, 1e-4f);
}

TEST_F(DollFixture, DistributeMassWithTwoPartsOfOneNameStillKeepsTheTotal) {
  // Two heads now split one head weight, 0.25 / 2 = 0.125 each. The hand's 0.02 drops out, so the
  // sum is 1 + 0.5 + 0.25 = 1.75 and each head gets about 2.86.
  Part(PartName::LeftHand)->partName = PartName::Head;
  doll->DistributeMass();
  EXPECT_NEAR(doll->TotalMass(), 40.0f, 1e-4f);
  EXPECT_NEAR(Part(PartName::Head)->rb->Mass(), 40.0f * 0.125f / 1.75f, 1e-4f);
}

TEST_F(DollFixture, CorrectMassScalesAndCalculateMass) {
  Part(PartName::Hip)->rb->SetMass(20);
  Part(PartName::Spine)->rb->SetMass(8);
  Part(PartName::Head)->rb->SetMass(2);
  doll->CorrectMassScales();
  EXPECT_FLOAT_EQ(JointOf(PartName::Spine).MassScale(), 1.0f);
  // The connected scale is the part's own mass over the mass of the body it is joined to, here 8 /
  // 20 = 0.4.
  EXPECT_FLOAT_EQ(JointOf(PartName::Spine).ConnectedMassScale(), 8.0f / 20.0f);
  EXPECT_FLOAT_EQ(JointOf(PartName::Head).ConnectedMassScale(), 2.0f / 8.0f);
  // Joined to the world: both 1.
  EXPECT_FLOAT_EQ(JointOf(PartName::Hip).ConnectedMassScale(), 1.0f);

  // The hand has no joint, so it does not count towards the hip.
  EXPECT_FLOAT_EQ(Part(PartName::Hip)->CalculateMass(true, true), 30.0f);
  // The first flag counts the part itself, the second the parts joined below it: 20 + 8 + 2 = 30
  // with both, 10 without the hip, 20 for the hip alone.
  EXPECT_FLOAT_EQ(Part(PartName::Hip)->CalculateMass(false, true), 10.0f);
  EXPECT_FLOAT_EQ(Part(PartName::Hip)->CalculateMass(true, false), 20.0f);
  JointOf(PartName::Head).SetMassScale(0.5f);
  // A joined part counts by its joint's mass scale: 8 + 2 * 0.5 = 9.
  EXPECT_FLOAT_EQ(Part(PartName::Spine)->CalculateMass(true, true), 9.0f);
}

TEST_F(DollFixture, TheLocalTargetRuleOnAWorldSpaceJointLogsAndStillSetsTheTarget) {
  ConfigurableJoint& j = JointOf(PartName::Head);
  j.SetConfiguredInWorldSpace(true);
  // Emptied first, so the message found below must come from this call.
  Log::ClearRing();
  Bodypart::SetTargetRotationLocal(j, Quaternion::Euler(0, 0, 30), Quaternion::Identity());
  EXPECT_TRUE(Log::Contains(LogLevel::Error,
                            "SetTargetRotationLocal should not be used with joints that are configured in world space. "
                            "For world space joints, use SetTargetRotation."));
  // The joint target is the inverse of the local turn away from the start rotation; from identity,
  // +30 about Z becomes -30.
  EXPECT_TRUE(SameRotation(j.TargetRotation(), Quaternion::Euler(0, 0, -30)));
}

// The distance counts single-letter edits and minds case, so "LeftForearm" is one edit from
// "LeftForeArm". "rig_" leaves an empty string, whose distance to a name is that name's length.
// "Nose" is one substitution from "None" but three from "Neck".
TEST(BodypartName, GuessTakesTheNearestMemberAfterTheFirstUnderscore) {
  struct Case {
    const char* objectName;
    PartName expected;
  };
  const Case cases[] = {
      {"mixamorig_Hip", PartName::Hip},
      {"mixamorig_LeftForeArm", PartName::LeftForeArm},
      {"rig_LeftForearm", PartName::LeftForeArm},   // one letter off
      {"rig_RightHandle", PartName::RightHand},     // two letters more
      {"Bip_Spine1", PartName::Spine1},
      {"Bip_Spine3", PartName::Spine},              // one edit from Spine, Spine1 and Spine2: the first declared wins
      {"a_b_Head", PartName::Head},                 // only the first "_" cuts
      {"Neck", PartName::Neck},                     // no "_": the whole name
      {"rig_", PartName::Hip},                      // nothing left: the shortest name
      {"rig_Nose", PartName::None},
  };
  for (const Case& c : cases) EXPECT_EQ(Bodypart::GuessPartName(c.objectName), c.expected) << c.objectName;
  // k becomes s, e becomes i, and a g is added.
  EXPECT_EQ(Bodypart::LevenshteinDistance("kitten", "sitting"), 3);
  EXPECT_EQ(Bodypart::LevenshteinDistance("", "Hip"), 3);
}
