// Paths and the slide: the processed path's distances and interpolation, the force modifiers and
// their product, and the ride with a real cheerleader: the spring added to her hip, the pull point
// walking down the path and the release before its end.
#include <cmath>

#include "HoldFixture.h"
#include "cheer/CollisionCacher.h"
#include "corvane/PathGroup.h"
#include "corvane/ProcessedPathGroup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/SpringJoint.h"
#include "track/Slide.h"
#include "track/SlideForceModifier.h"

using engine::Vector3;

namespace {

// Checks the path and falloff arithmetic on plain values first, then the slide that uses both.
// Paths turns literal points into a group, which is processed into running distances; those decide
// where a ride starts and where its pull point is. The ride tests touch a cheerleader to the slide
// and follow the spring on her hip through its anchor and strength. A slide reads its path and
// modifiers in OnSpawnedInRoot, so tests that change either after Make call it again.
Corvane::PathGroup Paths(std::vector<std::vector<Vector3>> paths) {
  Corvane::PathGroup g;
  for (auto& p : paths) g.paths.push_back({std::move(p)});
  return g;
}

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Paths, DistancesRunAlongEveryPointAndAcrossFromOnePathToTheNext) {
  const Corvane::ProcessedPathGroup p(Paths({{{0, 0, 0}, {0, 0, 2}, {0, 3, 2}}, {{0, 3, 6}, {0, 0, 6}}}));
  ASSERT_EQ(p.points.size(), 5u);
  // The gap between the paths counts as length: from (0, 3, 2) to (0, 3, 6) is 4, which takes 5 to
  // 9. The point index, in contrast, starts again at 0 in each path.
  const float dists[] = {0, 2, 5, 9, 12};
  const int pointIndexes[] = {0, 1, 2, 0, 1};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(p.points[i].totalDist, dists[i]) << i;
    EXPECT_EQ(p.points[i].pointIndex, pointIndexes[i]) << i;
  }
  EXPECT_FLOAT_EQ(p.length, 12);
  // An empty group is valid input and has length 0.
  EXPECT_FLOAT_EQ(Corvane::ProcessedPathGroup(Corvane::PathGroup{}).length, 0);
  ExpectNear(Paths({{{1, 2, 3}}, {{4, 5, 6}, {7, 8, 9}}}).LastDetail().position, Vector3(7, 8, 9));
}

TEST(Paths, InterpolationIsStraightBetweenPointsAndExactAtThem) {
  const Corvane::ProcessedPathGroup p(Paths({{{0, 0, 0}, {0, 0, 2}, {0, 3, 2}}, {{0, 3, 6}}}));
  // Distance 7 lies in the gap between the paths, halfway from 5 to 9, and still gives a point.
  // Distances outside the path are held at its ends: -1 gives the first point and 12 the last, at
  // 9.
  const std::pair<float, Vector3> cases[] = {
      {0, {0, 0, 0}},    {1, {0, 0, 1}},   {2, {0, 0, 2}},    {3.5f, {0, 1.5f, 2}},
      {5, {0, 3, 2}},    {7, {0, 3, 4}},   {9, {0, 3, 6}},    {-1, {0, 0, 0}},
      {12, {0, 3, 6}},
  };
  for (const auto& [dist, at] : cases) ExpectNear(p.Interpolate(dist, true), at);
}

TEST(Paths, ARideStartsBetweenTheNearestPointAndTheOneAfterIt) {
  const Corvane::ProcessedPathGroup p(Paths({{{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}}));
  // Leaves path points where they are, so the hips below are in the same space as the path.
  auto same = [](const Vector3& v) { return v; };
  struct Case {
    Vector3 hip;
    float dist;
  };
  // The start is always sought from the nearest point forwards, so a hip at z 1.5 starts past the
  // point at z 2, at 2.333, and not behind it.
  const Case cases[] = {
      {{0, 0, 0}, 0},                    // on the first point
      {{0, 0, 1.5f}, 2 + 2 * 0.5f / 3},  // nearest the middle point: towards the last by 0.5 / (0.5 + 2.5)
      {{0, 1, 4}, 4},                    // nearest the last point, which has no point after it
      {{0, 0, -1}, 2 * 1.0f / 4},        // before the start: towards the second by 1 / (1 + 3)
  };
  for (const Case& c : cases) EXPECT_NEAR(Slide::StartDistance(p, same, c.hip), c.dist, 1e-5f) << c.hip.z;
  // The straight path from (0, 2, 0) to (0, 0, 4) is 4.472 long.
  EXPECT_NEAR(Corvane::ProcessedPathGroup(Paths({{{0, 2, 0}, {0, 0, 4}}})).length, std::sqrt(20.0f), 1e-5f);
}

TEST(SlideModifiers, FallOffByDistanceExponentRadiusAndFloor) {
  struct Case {
    Vector3 diminisher;
    float dist, factor;
  };
  // The diminisher holds exponent, radius and floor: factor = floor + (1 - floor) * (distance /
  // radius) ^ exponent, and 1 beyond the radius. For (2, 4, 0.5) at 2 that is 0.5 + 0.5 * 0.25 =
  // 0.625. Exponent 0 gives 1 even at the centre, and a negative one gives the floor throughout
  // the radius.
  const Case cases[] = {
      {{1, 3, 0.25f}, 0, 0.25f},  {{1, 3, 0.25f}, 1.5f, 0.625f}, {{1, 3, 0.25f}, 3, 1},  {{1, 3, 0.25f}, 5, 1},
      {{0, 3, 0.25f}, 0, 1},      {{-1, 3, 0.25f}, 2.9f, 0.25f}, {{-1, 3, 0}, 1, 0},     {{2, 4, 0}, 2, 0.25f},
      {{2, 4, 0.5f}, 2, 0.625f},  {{1, 2, 0}, 1, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SlideForceModifier::Modifier(c.diminisher, c.dist), c.factor, 1e-5f)
        << c.diminisher.x << " " << c.diminisher.y << " " << c.diminisher.z << " at " << c.dist;
}

namespace {

class SlideTest : public HoldTest {
 protected:
  Slide* MakeSlide() { return Make<Slide>("Slide"); }
  // The position is local to the slide. The slide does not use the new modifier until
  // OnSpawnedInRoot runs again.
  SlideForceModifier* AddModifier(Slide* s, const Vector3& local, const Vector3& diminisher) {
    auto* go = engine::GameObject::Create("Modifier", &s->GetTransform());
    go->GetTransform().SetLocalPosition(local);
    auto* m = go->AddComponent<SlideForceModifier>();
    m->diminisher = diminisher;
    return m;
  }
};

}  // namespace

TEST_F(SlideTest, ModifiersWhereTheyOverlapMultiplyAndInactiveOnesCountForNothing) {
  Slide* s = Make<Slide>("Slide", Vector3(0, 0, 10));
  SlideForceModifier* a = AddModifier(s, Vector3(0, 2, 1), Vector3(1, 3, 0.25f));
  SlideForceModifier* b = AddModifier(s, Vector3(0, 2, 3), Vector3(1, 4, 0.5f));
  s->OnSpawnedInRoot(root);  // finds them
  ASSERT_EQ(s->modifiers.size(), 2u);
  // With the slide at z 10 the modifiers sit at z 11 and z 13, both at height 2.
  const Vector3 p(0, 2, 12);  // 1 from each
  EXPECT_NEAR(s->GetForceModifier(p), a->GetModifier(p) * b->GetModifier(p), 1e-6f);
  // 0.5 from the first times 0.625 from the second gives 0.3125.
  EXPECT_NEAR(s->GetForceModifier(p), (0.25f + 0.75f / 3) * (0.5f + 0.5f / 4), 1e-5f);
  // Switching off the object and, below, disabling the component both take effect without
  // collecting the modifiers again.
  b->GetGameObject().SetActive(false);
  EXPECT_NEAR(s->GetForceModifier(p), a->GetModifier(p), 1e-6f);
  a->SetEnabled(false);
  EXPECT_FLOAT_EQ(s->GetForceModifier(p), 1.0f);
  engine::DestroyImmediate(&a->GetGameObject());
  EXPECT_FLOAT_EQ(s->GetForceModifier(p), 1.0f) << "a destroyed modifier is skipped";
}

TEST_F(SlideTest, EveryPartLandsInItAndSheKeepsHerFlipControl) {
  Slide* s = MakeSlide();
  Cheerleader* c = SpawnFlying();
  // Unlike the cannon, the slide takes hands and a head-first landing as well.
  for (PartName p : {PartName::Head, PartName::LeftHand, PartName::LeftFoot, PartName::Hip}) {
    EXPECT_FALSE(s->SkipCollisionFrom(Part(c, p)));
    EXPECT_TRUE(s->AllowJumpInFrom(Part(c, p)));
  }
  EXPECT_FALSE(s->OverrideFlipControl());
  ExpectNear(s->JumpOut(), s->GetTransform().TransformPoint(s->path.LastDetail().position));
}

TEST_F(SlideTest, TheRideAddsASpringWhosePointWalksDownThePathAndEndsHalfAUnitShort) {
  // A straight path from (0, 2, 0) to (0, 0, 4) on a slide at z 10; her hip kept on the pull point
  // (kinematic), so the point never waits for her.
  Slide* s = MakeSlide();
  s->GetTransform().SetPosition(Vector3(0, 0, 10));
  s->path = Paths({{{0, 2, 0}, {0, 0, 4}}});
  // Has to follow the new position and path, since Make already prepared the slide with the
  // template's own.
  s->OnSpawnedInRoot(root);
  // Every x on this path is 0; the unchanged constraints at the end depend on that.
  EXPECT_FALSE(s->hasXOffset);
  Cheerleader* c = FlyerAt(Vector3(0, 2, 10));
  c->rig->doll->Solidify(true);
  engine::Rigidbody* hip = c->rig->HipBody();
  // Read before the contact, so that a change made on entry would show as well.
  const int constraints = hip->Constraints();
  const int jumps = c->rig->flipJumped;
  Touch(c, PartName::Hip, s);
  ASSERT_TRUE(s->travelRoutine.IsRunning());
  auto* spring = hip->GetGameObject().GetComponent<engine::SpringJoint>();
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(spring->ConnectedBody(), nullptr) << "joined to the world";
  EXPECT_FALSE(spring->AutoConfigureConnectedAnchor());

  // Time is counted in fixed steps of 0.02 s, not in the 1/60 s frames that Step advances.
  const unsigned long long firstStep = eng->FixedStepCount();
  float lastZ = spring->ConnectedAnchor().z;
  int frames = 0;
  // The limit of 120 frames, or 2 s, keeps a ride that never ends from hanging the test.
  while (s->travelRoutine.IsRunning() && frames < 120) {
    hip->GetTransform().SetPosition(spring->ConnectedAnchor());
    Step();
    ++frames;
    // The spring is removed when the ride ends, so the pointer must not be read after that.
    if (!s->travelRoutine.IsRunning()) break;
    EXPECT_GE(spring->ConnectedAnchor().z, lastZ);
    lastZ = spring->ConnectedAnchor().z;
    // The pull point stays on the path.
    const Vector3 local = spring->ConnectedAnchor() - Vector3(0, 0, 10);
    // The path drops 2 over a z of 4, so at z 2 the height must be 1.
    EXPECT_NEAR(local.y, 2 - local.z / 2, 1e-4f);
  }
  const float seconds = static_cast<float>(eng->FixedStepCount() - firstStep) * 0.02f;
  // The ride covers 4.472 - 0.5 units at 6 a second, about 0.662 s; the tolerance is just over one
  // fixed step.
  EXPECT_NEAR(seconds, (std::sqrt(20.0f) - 0.5f) / 6.0f, 0.021f);
  EXPECT_EQ(hip->GetGameObject().GetComponent<engine::SpringJoint>(), nullptr) << "the spring goes with the ride";
  EXPECT_EQ(c->rig->flipJumped, jumps + 1) << "let go into the next flip jump";
  EXPECT_EQ(hip->Constraints(), constraints) << "a path on the centre line leaves her constraints alone";
}

TEST_F(SlideTest, ThePullOnlyActsWhileHerBodyOrHeadTouchesTheChute) {
  Slide* s = MakeSlide();
  // Puts her hip on the first path point, converted from the slide's space to the world.
  Cheerleader* c = FlyerAt(s->GetTransform().TransformPoint(s->path.paths[0].points[0]));
  Touch(c, PartName::LeftFoot, s);
  engine::Rigidbody* hip = c->rig->HipBody();
  Step();
  auto* spring = hip->GetGameObject().GetComponent<engine::SpringJoint>();
  ASSERT_NE(spring, nullptr);
  EXPECT_FLOAT_EQ(spring->Spring(), 0.0f) << "feet only: no pull";
  // Her back on the chute: the collision cacher hears it as the physics would report it.
  s->collisionCacher->OnCollisionEnter(CheerTest::Touch(Part(c, PartName::Spine1)->col.Get()));
  Step();
  // The strength is scaled by the modifiers at the pull point, not at her hip.
  EXPECT_NEAR(spring->Spring(), s->jointSpringPower * s->GetForceModifier(spring->ConnectedAnchor()), 1e-3f);
  // Without this, the comparison above would also pass if both sides were zero.
  EXPECT_GT(spring->Spring(), 0.0f);
}
