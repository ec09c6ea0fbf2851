// The real cheerleader flying in a small scene: run-up, take-off, spin while held, flips counted,
// landing on the stack spot or crashing on the ground.
#include <cmath>
#include <vector>

#include "FlightScene.h"
#include "cheer/FlipPlanner.h"
#include "cheer/SoundController.h"
#include "engine/physics/ConfigurableJoint.h"
#include "game/LevelQuest.h"

using State = CheerRig::State;

namespace {

struct Flight {
  State end = State::Idle;
  int flips = 0;
  int frames = 0;
};

}  // namespace

class Flying : public FlightScene {
 protected:
  void SetUp() override {
    FlightScene::SetUp();
    root->questTracker = LevelQuest::Tracker(LevelQuest{1, 2, 3});
  }
  // Holds Space for `hold` frames from take-off, then lets go, until she lands or falls.
  Flight Fly(Cheerleader* c, int hold) {
    RunUpAndTakeOff(c);
    Space(hold > 0);
    Flight f;
    while (f.frames < 600 && c->rigState() == State::Flipping) {
      if (f.frames == hold) Space(false);
      Step();
      ++f.frames;
    }
    Space(false);
    f.end = c->rigState();
    f.flips = c->flips();
    return f;
  }
};

TEST_F(Flying, WithoutAHoldSheLandsUprightOnTheStackWithNoFlips) {
  Cheerleader* c = SpawnRunner();
  const Flight f = Fly(c, 0);
  EXPECT_EQ(f.end, State::Stacked);
  EXPECT_EQ(f.flips, 0);
  EXPECT_EQ(c->medal, MedalType::None);
  ASSERT_FALSE(c->collisionHistories.empty());
  const auto& last = c->collisionHistories.back();
  EXPECT_TRUE(last.isStack);
  EXPECT_EQ(PartNameUtils::Type(last.bodypart->partName), PartType::Legs);
  // Her root stands on the spot and the stack took her.
  EXPECT_LT((c->GetTransform().Position() - engine::Vector3(0, 0, 30)).Magnitude(), 1e-3f);
  ASSERT_EQ(root->stackedCheerleaders.size(), 1u);
  // A landed body is placed by code and takes the standing pose on the spot.
  Step(20);
  for (const auto& part : c->bodyparts()) EXPECT_TRUE(part->rb->IsKinematic());
  EXPECT_NEAR(c->rig->HipBody()->Position().y, 0.95f, 0.15f);
}

// The spin is slow enough to read: about a turn per second of hold.
TEST_F(Flying, AHalfSecondHoldTurnsNoWholeFlipASecondOneAndTwoSecondsTwo) {
  std::vector<int> flips;
  for (int hold : {30, 60, 120}) {
    TearDown();
    SetUp();
    flips.push_back(Fly(SpawnRunner(), hold).flips);
  }
  EXPECT_EQ(flips[0], 0);
  EXPECT_EQ(flips[1], 1);
  EXPECT_EQ(flips[2], 2);
}

TEST_F(Flying, ReleasingAtThePlannedMomentLandsUprightWithTheWantedFlips) {
  // This short hop has time for one landable flip; a bigger wish is lowered to it, not crashed.
  for (int goal = 1; goal <= 3; ++goal) {
    TearDown();
    SetUp();
    Cheerleader* c = SpawnRunner();
    RunUpAndTakeOff(c);
    FlipPlanner planner;
    FlipPlanner::Tracker tracker;
    bool holding = false;
    for (int f = 0; f < 600 && c->rigState() == State::Flipping; ++f) {
      const bool want = planner.ShouldHold(tracker.Observe(*c), tracker.GoalTurns(goal));
      if (want != holding) Space(want);
      holding = want;
      Step();
    }
    Space(false);
    EXPECT_EQ(c->rigState(), State::Stacked) << "goal " << goal;
    EXPECT_EQ(c->flips(), 1) << "goal " << goal;
    EXPECT_EQ(c->medal, MedalType::Bronze) << "goal " << goal;
  }
}

TEST_F(Flying, AShortHoldOverTurnsHerAndTheGroundEndsTheFlip) {
  Cheerleader* c = SpawnRunner();
  const Flight f = Fly(c, 15);
  ASSERT_EQ(f.end, State::Fallen);
  EXPECT_EQ(c->rig->preFallState, State::Flipping);
  bool fell = false;
  for (const auto& h : c->collisionHistories)
    if (h.isFall) {
      fell = true;
      EXPECT_NE(h.groundObject->GetGameObject().GetComponent<Ground>(), nullptr);
      EXPECT_NE(PartNameUtils::Type(h.bodypart->partName), PartType::Arms);
    }
  EXPECT_TRUE(fell);
  EXPECT_TRUE(root->stackedCheerleaders.empty());
  // The flip loop ends on the next frame and leaves no spinning motor behind; the body is limp.
  Step();
  engine::ConfigurableJoint* hip = c->rig->HipJoint();
  EXPECT_EQ(hip->TargetAngularVelocity(), engine::Vector3::Zero());
  EXPECT_EQ(hip->AngularYZDrive().positionDamper, 0);
  for (const auto& part : c->bodyparts()) EXPECT_FALSE(part->rb->IsKinematic());
  EXPECT_EQ(c->rig->doll->bodyparts[3]->joint->SlerpDrive().positionSpring, c->rig->doll->loosenDrive.spring);
}

TEST_F(Flying, AHoldDuringTheTakeOffKickCurlsNothingUntilTheFlipIsSecured) {
  Cheerleader* c = SpawnRunner();
  ASSERT_GE(StepUntil([c] { return c->isReadyToBegin; }, 300), 0);
  TapSpace();
  Space(true);  // held from the run-up on
  ASSERT_GE(StepUntil([c] { return c->rigState() == State::Flipping; }, 400), 0);
  int kickFrames = 0;
  while (!c->rig->flipSecured && kickFrames < 20) {
    EXPECT_FLOAT_EQ(c->rig->flipCurlRatio, 0);
    EXPECT_EQ(c->rig->doll->followingPose, nullptr);
    Step();
    ++kickFrames;
  }
  EXPECT_GE(kickFrames, 7);  // 0.125 s of frames
  EXPECT_LE(kickFrames, 9);
  Step(8);
  EXPECT_FLOAT_EQ(c->rig->flipCurlRatio, 1);
  Space(false);
}

TEST_F(Flying, FlipsAreAnnouncedAsTheyHappenAndTheTakeOffIsHeard) {
  auto* sound = engine::GameObject::Create("Sound")->AddComponent<SoundController>();
  Cheerleader* c = SpawnRunner();
  const Flight f = Fly(c, 150);
  EXPECT_EQ(sound->CountPlays("flipJump"), 1u);
  EXPECT_GE(f.flips, 2);
  EXPECT_EQ(sound->CountPlays("flipOne"), static_cast<size_t>(f.flips));
}

TEST_F(Flying, TheCameraFollowsTheRootOnTheRunUpAndTheHipInTheAir) {
  Cheerleader* c = SpawnRunner();
  EXPECT_EQ(c->velocityForCamera(), engine::Vector3::Zero());
  ASSERT_GE(StepUntil([c] { return c->isReadyToBegin; }, 300), 0);
  TapSpace();
  Step(30);
  ASSERT_EQ(c->rigState(), State::Running);
  EXPECT_GT(c->rig->runRatio, 0.1f);
  EXPECT_LT(c->rig->runRatio, 0.3f);
  EXPECT_EQ(c->velocityForCamera(), engine::Vector3(0, 0, 2));
  EXPECT_EQ(c->positionForCamera(), c->GetTransform().Position());
  ASSERT_GE(StepUntil([c] { return c->rigState() == State::Flipping; }, 400), 0);
  EXPECT_FLOAT_EQ(c->rig->runRatio, 1);
  EXPECT_NEAR(c->GetTransform().Position().z, 6.4f, 1e-3f);  // the run-up's length
  Step(10);
  // Flying faster than the camera's cap.
  EXPECT_NEAR(c->velocityForCamera().Magnitude(), 8, 1e-3f);
  EXPECT_LT((c->positionForCamera() - c->rig->HipBody()->Position()).Magnitude(), 0.151f);
}

TEST_F(Flying, AStackCrashWithADelayIsFallenAtOnceAndCollapsesLater) {
  Cheerleader* c = SpawnRunner();
  c->OnSpawnedAsPrestacked(root, MedalType::Gold);
  Step(5);
  ASSERT_EQ(c->rigState(), State::Stacked);
  c->DoStackCrash(0.5f);
  EXPECT_EQ(c->rigState(), State::Fallen);
  EXPECT_EQ(c->rig->preFallState, State::Stacked);
  Step(20);
  EXPECT_TRUE(c->rig->HipBody()->IsKinematic());
  Step(15);
  EXPECT_FALSE(c->rig->HipBody()->IsKinematic());
}

TEST_F(Flying, APrestackedBodyStandsInTheSuccessPoseOnceItsJointsAreBuilt) {
  Cheerleader* c = SpawnRunner();
  c->OnSpawnedAsPrestacked(root, MedalType::Silver);
  Step(6);
  const Corvane::Pose* success = c->rig->doll->GetPose("success", false);
  ASSERT_NE(success, nullptr);
  for (PartName p : {PartName::LeftArm, PartName::RightArm, PartName::Spine}) {
    const Corvane::PosePart* pp = success->Find(p);
    ASSERT_NE(pp, nullptr);
    const engine::Quaternion now = c->rig->doll->FindPart(p)->GetTransform().LocalRotation();
    EXPECT_LT(engine::Quaternion::Angle(now, engine::Quaternion::Euler(pp->localEul)), 1.0f)
        << PartNameUtils::ToString(p);
  }
  EXPECT_TRUE(c->isStacked());
  EXPECT_TRUE(c->hasBegun);
  EXPECT_TRUE(c->isReadyToBegin);
  EXPECT_FALSE(c->isFreeStack);
  EXPECT_EQ(c->medal, MedalType::Silver);
}
