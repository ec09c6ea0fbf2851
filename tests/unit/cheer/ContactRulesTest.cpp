// How a flying cheerleader judges what her body parts touch: the ground, track objects, cushions,
// stacked cheerleaders, pickups and the stack spot with its attitude rules; and what she wears.
#include <memory>
#include <vector>

#include "CheerFixture.h"
#include "cheer/SoundController.h"
#include "economy/ContentItemHat.h"
#include "economy/ContentItemSkin.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "track/Coin.h"
#include "track/FakeGround.h"
#include "track/Ground.h"
#include "track/HitCushion.h"
#include "track/LevelTemplates.h"
#include "track/Pool.h"
#include "track/SkipInteractiveCollision.h"
#include "track/StackLocator.h"
#include "track/TrackObject.h"

using State = CheerRig::State;

namespace {

// A track object that keeps her until told to let go, and whose rules are set by the test.
class HoldingObject : public TrackObject {
 public:
  // Two separate counters let a test tell an accepted entry from a refused one. When both stay at
  // zero, the contact never reached the object at all.
  int jumpIns = 0, badJumpIns = 0;
  bool skipArms = false;
  bool refuseHead = false;
  void OnJumpIn(Cheerleader* /*cheer*/) override { ++jumpIns; }
  void OnBadJumpIn(Cheerleader* /*cheer*/) override { ++badJumpIns; }
  // The answer depends on the part's type, not on its exact name, so one flag makes the object
  // ignore an arm part while other parts still reach it.
  bool SkipCollisionFrom(const Corvane::Bodypart* part) const override {
    return skipArms && PartNameUtils::Type(part->partName) == PartType::Arms;
  }
  // With the flag set, a head touch is refused and ends in OnBadJumpIn instead of OnJumpIn; every
  // other part type may enter.
  bool AllowJumpInFrom(const Corvane::Bodypart* part) const override {
    return !(refuseHead && PartNameUtils::Type(part->partName) == PartType::Head);
  }
  // Gives the test a public way to ThrowAway, so that it decides the moment at which the hold
  // ends.
  void Release(Cheerleader* cheer) { ThrowAway(cheer); }
};

}  // namespace

// --- the ground ----------------------------------------------------------------------------------

TEST_F(CheerTest, ArmsOnTheGroundAreNoFallOtherPartsAre) {
  // Thing hands the new object's collider back through its second argument, and Touch later wraps
  // that collider into a contact.
  engine::Collider* ground = nullptr;
  Thing<Ground>("Ground", &ground);
  Cheerleader* c = SpawnFlying();
  for (PartName arm : {PartName::LeftHand, PartName::RightForeArm, PartName::LeftShoulder})
    c->OnBodypartCollision(Part(c, arm), Touch(ground));
  EXPECT_EQ(c->rigState(), State::Flipping);
  EXPECT_TRUE(c->collisionHistories.empty());

  // The same ground that three arm parts touched without effect fells her at the first leg
  // contact, so the part type alone decides here.
  c->OnBodypartCollision(Part(c, PartName::LeftLeg), Touch(ground));
  EXPECT_EQ(c->rigState(), State::Fallen);
  EXPECT_EQ(c->rig->preFallState, State::Flipping);
  ASSERT_EQ(c->collisionHistories.size(), 1u);
  const auto& h = c->collisionHistories[0];
  EXPECT_TRUE(h.isFall);
  EXPECT_EQ(h.bodypart.Get(), Part(c, PartName::LeftLeg));
  EXPECT_EQ(h.groundObject.Get(), ground->GetGameObject().GetComponent<Ground>());
  // The rig is already Fallen when this is read, so the record must hold the state from before the
  // fall.
  EXPECT_EQ(h.rigState, State::Flipping);
}

// Two conditions guard the judging of contacts: the flip must be secured and she must be in
// flight. The test breaks one at a time, with a head on the ground, which would count as a fall if
// it were judged.
TEST_F(CheerTest, ContactsAreJudgedOnlyOnceTheFlipIsSecured) {
  engine::Collider* ground = nullptr;
  Thing<Ground>("Ground", &ground);
  Cheerleader* c = SpawnFlying();
  c->rig->flipSecured = false;
  c->OnBodypartCollision(Part(c, PartName::Head), Touch(ground));
  EXPECT_EQ(c->rigState(), State::Flipping);
  for (State s : {State::Idle, State::Running, State::Stacked}) {
    c->rig->currentState = s;
    // The flip is marked as secured again, so that only the state can be the reason why the
    // contact is ignored.
    c->rig->flipSecured = true;
    c->OnBodypartCollision(Part(c, PartName::Head), Touch(ground));
    EXPECT_EQ(c->rigState(), s);
  }
  // An ignored contact leaves no record either, neither for the unsecured flip nor for the three
  // states.
  EXPECT_TRUE(c->collisionHistories.empty());
}

TEST_F(CheerTest, AFakeGroundInsideATrackObjectStillFellsHerAndSkipMarkersOnlyStopTheObject) {
  // The object's own collider carries SkipInteractiveCollision: touching it never starts a jump-in.
  engine::Collider* skipped = nullptr;
  HoldingObject* obj = Thing<HoldingObject>("Object", &skipped);
  skipped->GetGameObject().AddComponent<SkipInteractiveCollision>();
  // A fatal edge below the object.
  engine::GameObject* edge = engine::GameObject::Create("Edge", &obj->GetTransform());
  // The edge is a child of the object, so a search up from its collider can meet both the fake
  // ground and the track object. The ground has to win, which is why jumpIns is still 0 after the
  // fall.
  edge->AddComponent<FakeGround>();
  auto* edgeCol = edge->AddComponent<engine::BoxCollider>();

  Cheerleader* c = SpawnFlying();
  // The marker blocks the whole entry: no jump-in, no pass counted and no record.
  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(skipped));
  EXPECT_EQ(obj->jumpIns, 0);
  EXPECT_EQ(c->passedTrackObjectCount, 0);
  EXPECT_TRUE(c->collisionHistories.empty());

  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(edgeCol));
  EXPECT_EQ(c->rigState(), State::Fallen);
  EXPECT_EQ(obj->jumpIns, 0);
  ASSERT_EQ(c->collisionHistories.size(), 1u);
  EXPECT_TRUE(c->collisionHistories[0].isFall);
}

// --- track objects -------------------------------------------------------------------------------

TEST_F(CheerTest, EnteringTheSameObjectAgainDoesNotCountAsPassingAnother) {
  // Follows her through A, out of it, back into A and on to B. Each accepted entry calls OnJumpIn,
  // but the pass count rises only for a different object: the counts go from 1 jump-in and 1 pass
  // to 2 jump-ins and still 1 pass on A, then to 2 passes with B.
  engine::Collider* colA = nullptr;
  engine::Collider* colB = nullptr;
  HoldingObject* a = Thing<HoldingObject>("A", &colA);
  HoldingObject* b = Thing<HoldingObject>("B", &colB);
  Cheerleader* c = SpawnFlying();

  c->OnBodypartCollision(Part(c, PartName::LeftFoot), Touch(colA));
  EXPECT_EQ(c->passedTrackObjectCount, 1);
  EXPECT_EQ(a->jumpIns, 1);
  EXPECT_EQ(c->inTrackObject.Get(), a);
  EXPECT_TRUE(c->rig->isTrackObjectControlling);
  EXPECT_EQ(c->rig->flipsCounted, 1);  // the jump was concluded

  // While she is in it, and for a moment after it lets go, its contacts are ignored.
  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(colA));
  // Letting go ends the control at once, but inTrackObject stays set for a short while. Without
  // that delay, the parts still touching A would pull her straight back in.
  a->Release(c);
  EXPECT_FALSE(c->rig->isTrackObjectControlling);
  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(colA));
  EXPECT_EQ(a->jumpIns, 1);
  Step(10);  // 0.17 s
  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(colA));
  EXPECT_EQ(a->jumpIns, 1);
  // The contacts ignored during and after the hold added no records; the single one comes from the
  // first entry.
  EXPECT_EQ(c->collisionHistories.size(), 1u);

  // Together with the 10 frames before, this makes 18 frames, about 0.3 s since the release.
  Step(8);  // past 0.25 s: forgotten
  EXPECT_FALSE(c->inTrackObject);
  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(colA));
  EXPECT_EQ(a->jumpIns, 2);
  EXPECT_EQ(c->passedTrackObjectCount, 1);

  // A took her in again and has not let go, yet the touch on B is accepted: only contacts with the
  // object she is in are ignored.
  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(colB));
  EXPECT_EQ(b->jumpIns, 1);
  EXPECT_EQ(c->passedTrackObjectCount, 2);
  EXPECT_EQ(c->lastInTrackObject.Get(), b);
}

TEST_F(CheerTest, ABadJumpInFellsHerAndSkippedPartsAreRecordedAsSkipped) {
  engine::Collider* col = nullptr;
  HoldingObject* obj = Thing<HoldingObject>("Trampolinish", &col);
  // Both rules are set on one object, so one flight can show the difference between a part that is
  // skipped and a part that is refused.
  obj->skipArms = true;
  obj->refuseHead = true;
  Cheerleader* c = SpawnFlying();

  // A skipped part leaves a record marked isSkipped, but it neither enters the object nor counts
  // as a pass, and she flips on.
  c->OnBodypartCollision(Part(c, PartName::RightHand), Touch(col));
  ASSERT_EQ(c->collisionHistories.size(), 1u);
  EXPECT_TRUE(c->collisionHistories[0].isSkipped);
  EXPECT_EQ(c->collisionHistories[0].hitObject.Get(), obj);
  EXPECT_EQ(c->passedTrackObjectCount, 0);
  EXPECT_EQ(c->rigState(), State::Flipping);

  c->OnBodypartCollision(Part(c, PartName::Head), Touch(col));
  EXPECT_EQ(obj->badJumpIns, 1);
  EXPECT_EQ(obj->jumpIns, 0);
  EXPECT_EQ(c->rigState(), State::Fallen);
  // A refused entry still counts as passing the object, although it ends in a fall.
  EXPECT_EQ(c->passedTrackObjectCount, 1);
  ASSERT_EQ(c->collisionHistories.size(), 2u);
  EXPECT_TRUE(c->collisionHistories[1].isFall);
}

// --- cushions ------------------------------------------------------------------------------------

TEST_F(CheerTest, ACushionCountsFromASquaredImpulseOfFiveHundredths) {
  engine::GameObject* soundGo = engine::GameObject::Create("Sound");
  // The controller keeps a list of what it was asked to play, which is how the test counts the
  // cushion's sound.
  auto* sound = soundGo->AddComponent<SoundController>();
  engine::Collider* col = nullptr;
  HitCushion* cushion = Thing<HitCushion>("Cushion", &col);
  Cheerleader* c = SpawnFlying();

  // The second argument of Touch is the squared impulse, so the bound of 0.05 matches an impulse
  // of about 0.224. Just below it there is neither a record nor a sound.
  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(col, 0.049f));
  EXPECT_TRUE(c->collisionHistories.empty());
  EXPECT_EQ(sound->CountPlays("hitCushion"), 0u);

  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(col, 0.05f));
  ASSERT_EQ(c->collisionHistories.size(), 1u);
  EXPECT_EQ(c->collisionHistories[0].hitObject.Get(), cushion);
  // The cushion is recorded as the object she hit, but it is no fall and does not end her flip.
  EXPECT_FALSE(c->collisionHistories[0].isFall);
  EXPECT_EQ(sound->CountPlays("hitCushion"), 1u);
  EXPECT_EQ(c->rigState(), State::Flipping);
}

// --- crashing into the stack ---------------------------------------------------------------------

TEST_F(CheerTest, AfterAFallOnlyTheFirstTouchOfAStackedCheerleaderCrashesTheStack) {
  engine::Collider* ground = nullptr;
  Thing<Ground>("Ground", &ground);
  // Builds a stack of one: she is put into the Stacked state and entered in the root's list by the
  // test itself.
  Cheerleader* stacked = Spawn();
  stacked->OnSpawnedAsPrestacked(root, MedalType::Bronze);
  root->stackedCheerleaders.emplace_back(stacked);
  engine::Collider* stackedBody = Part(stacked, PartName::Spine1)->col.Get();
  // Stops here if the part has no collider, since the contacts below are built from it.
  ASSERT_NE(stackedBody, nullptr);

  Cheerleader* c = SpawnFlying();
  // The crash rule applies after a fall, so the flyer is brought down first. The fall alone does
  // not set hasCrashed.
  c->OnBodypartCollision(Part(c, PartName::LeftLeg), Touch(ground));
  ASSERT_EQ(c->rigState(), State::Fallen);
  EXPECT_FALSE(c->hasCrashed);

  // No frame is stepped between this touch and the checks, so the crash of the root and the
  // collapse of the stacked cheerleader must happen within this call.
  c->OnBodypartCollision(Part(c, PartName::Head), Touch(stackedBody));
  EXPECT_TRUE(c->hasCrashed);
  EXPECT_TRUE(root->isCrashed());
  EXPECT_EQ(stacked->rigState(), State::Fallen);  // collapsed with the cascade
  EXPECT_EQ(stacked->rig->preFallState, State::Stacked);

  c->OnBodypartCollision(Part(c, PartName::Spine), Touch(stackedBody));
  c->OnBodypartCollision(Part(c, PartName::LeftFoot), Touch(stackedBody));
  // Counts only the records marked isCrash, because the history already holds the fall on the
  // ground.
  size_t crashes = 0;
  for (const auto& h : c->collisionHistories) crashes += h.isCrash ? 1 : 0;
  EXPECT_EQ(crashes, 1u);
  EXPECT_EQ(c->collisionHistories.back().hitObject.Get(), stacked);
}

// Neither a cheerleader who is not in the stack nor one of her own parts may count as a crash, and
// neither contact leaves a record.
TEST_F(CheerTest, TouchingHerOwnBodyOrAStandingRunnerIsNoCrash) {
  Cheerleader* other = Spawn();  // idle, not stacked
  Cheerleader* c = SpawnFlying();
  c->OnBodypartCollision(Part(c, PartName::Head), Touch(Part(other, PartName::Spine)->col.Get()));
  c->OnBodypartCollision(Part(c, PartName::Head), Touch(Part(c, PartName::Spine)->col.Get()));
  EXPECT_FALSE(c->hasCrashed);
  EXPECT_TRUE(c->collisionHistories.empty());
}

// --- stacking ------------------------------------------------------------------------------------

TEST(StackingAttitude, TheAngleIsPositiveWhenTheFacingPointsDown) {
  // For 50 degrees the facing is about (0, -0.766, 0.643). A negative Y gives a positive angle,
  // and the same facing with Y turned up gives -50.
  const float r = 50 * engine::Mathf::Deg2Rad;
  EXPECT_NEAR(Cheerleader::StackingAngle({0, -std::sin(r), std::cos(r)}), 50, 1e-3f);
  EXPECT_NEAR(Cheerleader::StackingAngle({0.7f, std::sin(r), std::cos(r)}), -50, 1e-3f);  // X is dropped
  EXPECT_NEAR(Cheerleader::StackingAngle({0, 0, 1}), 0, 1e-3f);
}

TEST(StackingAttitude, TheRulesByLevel) {
  struct Case {
    // When false, the attitude rules are off and the remaining inputs do not matter.
    bool applies;
    int level;
    // The angle is in degrees, positive when she faces down. The curl is a ratio that moves the
    // backward bound by 15 degrees per unit, so 0.34 gives 5.1.
    float angle, curl;
    PartType part;
    bool accepted;
  };
  // The cases sit on and just beyond each bound. From level index 2 to 3 the forward bound
  // tightens from 55 to 40 and the backward one from -45 to -35. The case of 41 degrees with full
  // curl shows that curl does not help on the forward side.
  const std::vector<Case> cases = {
      {true, 0, 50, 0, PartType::Head, true},    // the first level takes any part
      {true, 1, 50, 0, PartType::Head, false},   // from the second on only legs
      {true, 1, 50, 0, PartType::Legs, true},
      {true, 2, 55, 0, PartType::Legs, true},    // the bound itself is accepted
      {true, 2, 55.5f, 0, PartType::Legs, false},
      {true, 2, -45, 0, PartType::Legs, true},
      {true, 2, -50, 0.34f, PartType::Legs, true},  // -50 + 5.1 >= -45
      {true, 3, -40, 0.5f, PartType::Legs, true},   // -40 + 7.5 = -32.5 >= -35
      {true, 3, -40, 0, PartType::Legs, false},
      {true, 3, 40, 0, PartType::Legs, true},
      {true, 3, 41, 1, PartType::Legs, false},
      {true, 3, 0, 0, PartType::Body, false},
      {false, 5, 170, 0, PartType::Head, true},  // pool and bonus levels accept everything
      {false, 0, -120, 0, PartType::Arms, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cheerleader::AcceptsStackingTouch(c.applies, c.level, c.angle, c.curl, c.part), c.accepted)
        << "level " << c.level << " angle " << c.angle << " curl " << c.curl;
}

// Adds a stack spot to the cheer scene and a way to spawn her in flight at a chosen tilt, so each
// test only picks the level, the part and the angle.
class StackSpotTest : public CheerTest {
 protected:
  void SetUp() override {
    CheerTest::SetUp();
    RegisterLevelTemplates();
    root->questTracker = LevelQuest::Tracker(LevelQuest{1, 2, 3});
    // The last argument is true wherever the collider is meant for OnBodypartTrigger rather than
    // for a collision.
    spot = Thing<StackLocator>("Spot", &trigger, true);
    // Kept away from the origin, so that a test can see that stacking really moved her here.
    spot->GetTransform().SetPosition({0, 0, 30});
  }
  // Her facing tilted down by `angle` degrees.
  Cheerleader* FlyingAt(float angle) {
    Cheerleader* c = SpawnFlying();
    // A positive turn about X tips the forward axis down, which is the sign StackingAngle reports
    // as positive.
    c->GetTransform().SetRotation(engine::Quaternion::Euler(angle, 0, 0));
    return c;
  }
  StackLocator* spot = nullptr;
  engine::Collider* trigger = nullptr;
};

TEST_F(StackSpotTest, OnTheFirstLevelAHeadAtFiftyDegreesStacksHerWithTheMedalOfHerFlips) {
  root->levelIndex = 0;
  Cheerleader* c = FlyingAt(50);
  // The count starts at 2 and must end at 3, so concluding the jump rounds the half up: 2.5
  // becomes 3.
  c->rig->flips = 2.5f;
  c->rig->flipsCounted = 2;
  c->OnBodypartTrigger(Part(c, PartName::Head), *trigger);
  EXPECT_EQ(c->rigState(), State::Stacked);
  EXPECT_EQ(c->medal, MedalType::Silver);
  EXPECT_EQ(c->rig->flipsCounted, 3);  // the jump was concluded
  ASSERT_EQ(c->collisionHistories.size(), 1u);
  EXPECT_TRUE(c->collisionHistories[0].isStack);
  ASSERT_EQ(root->stackedCheerleaders.size(), 1u);
  EXPECT_EQ(root->stackedCheerleaders[0].Get(), c);
  // Her root now stands on the spot; the medal hangs at its locator.
  EXPECT_NEAR((c->GetTransform().Position() - engine::Vector3(0, 0, 30)).Magnitude(), 0, 1e-4f);
  ASSERT_TRUE(c->medalModel);
  EXPECT_EQ(c->medalModel->GetTransform().Parent(), c->medalLocator);
}

TEST_F(StackSpotTest, OnTheSecondLevelTheSameHeadTouchIsRejected) {
  root->levelIndex = 1;
  Cheerleader* c = FlyingAt(50);
  // A rejected touch changes nothing and leaves no record, so a later touch by another part can
  // still stack her. The tilt is the same for both, which leaves the part type as the reason.
  c->OnBodypartTrigger(Part(c, PartName::Head), *trigger);
  EXPECT_EQ(c->rigState(), State::Flipping);
  EXPECT_TRUE(c->collisionHistories.empty());
  c->OnBodypartTrigger(Part(c, PartName::LeftFoot), *trigger);
  EXPECT_EQ(c->rigState(), State::Stacked);
}

TEST_F(StackSpotTest, OnLaterLevelsTheCurlWidensTheBackwardBound) {
  root->levelIndex = 3;
  Cheerleader* c = FlyingAt(-40);
  c->rig->flipCurlRatio = 0;
  c->OnBodypartTrigger(Part(c, PartName::RightLeg), *trigger);
  EXPECT_EQ(c->rigState(), State::Flipping);
  // The ratio is read afresh at each touch: with the same tilt and the same part, only the curl
  // has changed since the rejection.
  c->rig->flipCurlRatio = 0.5f;
  c->OnBodypartTrigger(Part(c, PartName::RightLeg), *trigger);
  EXPECT_EQ(c->rigState(), State::Stacked);
}

TEST_F(StackSpotTest, APoolOnTheMapAcceptsAnyPartAtAnyAttitude) {
  root->levelIndex = 6;
  // A Pool component below the map is what switches the attitude rules off. At level index 6 a
  // hand at 120 degrees would otherwise fail on both the part and the angle.
  engine::GameObject::Create("Pool", &map->GetTransform())->AddComponent<Pool>();
  Cheerleader* c = FlyingAt(120);
  c->OnBodypartTrigger(Part(c, PartName::LeftHand), *trigger);
  EXPECT_EQ(c->rigState(), State::Stacked);
}

TEST_F(StackSpotTest, ATriggerThatIsNoStackSpotDoesNothingAndTheKickIsNotJudged) {
  root->levelIndex = 3;
  engine::Collider* other = nullptr;
  Thing<Ground>("NotASpot", &other, true);
  // A leg at 0 degrees fits the rules of this level, so the attitude cannot be why the two touches
  // below are ignored.
  Cheerleader* c = FlyingAt(0);
  c->OnBodypartTrigger(Part(c, PartName::LeftLeg), *other);
  EXPECT_EQ(c->rigState(), State::Flipping);
  // Now the right trigger is touched, but before the flip is secured, so even a fitting touch must
  // not stack her.
  c->rig->flipSecured = false;
  c->OnBodypartTrigger(Part(c, PartName::LeftLeg), *trigger);
  EXPECT_EQ(c->rigState(), State::Flipping);
  EXPECT_TRUE(c->collisionHistories.empty());
}

// Pickups follow a wider rule than ground and objects: they already count while she runs, when
// other contacts are not judged. Once she is Stacked, the same touch adds no further record.
TEST_F(CheerTest, PickupsAreEatenDuringTheRunUpButNotOnceStacked) {
  engine::Collider* col = nullptr;
  Coin* coin = Thing<Coin>("Coin", &col, true);
  Cheerleader* c = SpawnFlying();
  c->rig->currentState = State::Running;
  c->OnBodypartTrigger(Part(c, PartName::Spine), *col);
  ASSERT_EQ(c->collisionHistories.size(), 1u);
  EXPECT_EQ(c->collisionHistories[0].hitObject.Get(), coin);
  c->rig->currentState = State::Stacked;
  c->OnBodypartTrigger(Part(c, PartName::Spine), *col);
  EXPECT_EQ(c->collisionHistories.size(), 1u);
}

// --- looks ---------------------------------------------------------------------------------------

TEST_F(CheerTest, TheSkinColoursTheOutfitAndTheHatSitsAtItsLocator) {
  RegisterCheerTemplates();
  Cheerleader* c = Spawn();
  ContentPack pack;
  pack.skin = std::make_shared<ContentItemSkin>();
  pack.skin->skinMaterial.color = engine::Color(0.1f, 0.2f, 0.9f, 1);
  // The pack names the pattern as text, and it has to arrive on the renderers as the matching enum
  // value.
  pack.skin->skinMaterial.pattern = "stripes";
  pack.hat = std::make_shared<ContentItemHat>();
  pack.hat->hat = "HatCap";
  c->SetContentPack(pack);
  // Without this check, an empty list would let the loop below pass without testing a single
  // renderer.
  ASSERT_FALSE(c->skinMR.empty());
  for (const auto& mr : c->skinMR) {
    EXPECT_FLOAT_EQ(mr->material.color.b, 0.9f);
    EXPECT_EQ(mr->material.pattern, engine::MaterialPattern::Stripes);
  }
  ASSERT_TRUE(c->hat);
  EXPECT_EQ(c->hat->Name(), "HatCap");
  EXPECT_EQ(c->hat->GetTransform().Parent(), c->hatLocator);

  // A pack without a hat falls back to the catalogue's default (no hat object) and removes it at once.
  pack.hat.reset();
  c->SetContentPack(pack);
  EXPECT_FALSE(c->hat);
  // Looks at the locator as well as the pointer, so a hat that was forgotten but left hanging
  // there would be noticed.
  EXPECT_EQ(c->hatLocator->ChildCount(), 0);
}
