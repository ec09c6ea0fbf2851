// Bodies: kinematic placement, compounds, teleports, freeze flags, force modes, active state.
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using BodyTest = PhysicsTest;

// A kinematic body goes exactly where its transform is set and ignores gravity, yet the solver
// must see it moving. Otherwise it would overlap the crate instead of pushing it along.
TEST_F(BodyTest, KinematicBodyStaysWhereCodePutsItAndPushesADynamicBody) {
  Ground();
  auto* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 5);
  Body(pusher)->SetKinematic(true);
  Body(pusher)->SetUseGravity(true);  // gravity does not move a kinematic body
  auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  Seconds(0.5f);
  EXPECT_EQ(pusher->GetTransform().Position(), Vector3(-2, 0.5f, 0)) << "nothing moves a kinematic body";

  // Slide the pusher through the crate's place, 2 m/s for 2 s.
  for (int i = 1; i <= 100; ++i) {
    // Each 0.02 s step moves 0.04 m, which is 2 m/s; after 100 steps the pusher has gone from x =
    // -2 to x = 2.
    pusher->GetTransform().SetPosition({-2 + 0.04f * i, 0.5f, 0});
    OneFixedStep();
    // Asserting inside the loop stops at the first step where physics writes back a different
    // position.
    ASSERT_FLOAT_EQ(pusher->GetTransform().Position().x, -2 + 0.04f * i);
  }
  EXPECT_GT(crate->GetTransform().Position().x, 2.0f - 0.05f) << "pushed ahead of the pusher";
  // Nobody set this velocity: it is derived from the last move, 0.04 m / 0.02 s.
  EXPECT_NEAR(Body(pusher)->Velocity().x, 2.0f, 0.05f) << "a moved kinematic body has the move's velocity";
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, AKinematicBodyThatStoodStillSweepsThroughTheMiddleOfItsNextMove) {
  // While still it keeps one in-between pose for every substep; the first move after that must be
  // interpolated afresh, or it would skip the half of the step it crosses.
  auto* gate = Box("Gate", {0, 5, 0});
  Body(gate)->SetKinematic(true);
  // As a trigger the gate reports the overlap without knocking the ball away.
  gate->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* log = gate->AddComponent<ContactLog>();
  auto* ball = Sphere("Ball", {2, 5, 0}, 0.3f);
  Body(ball)->SetUseGravity(false);
  for (int i = 0; i < 5; ++i) OneFixedStep();
  // Rules out an overlap from the starting pose, so the enter counted below can only come from the
  // sweep.
  ASSERT_EQ(log->Count("TriggerEnter", "Ball"), 0);
  // One step's move from x = 0 to x = 4: only the pose halfway through overlaps the ball.
  gate->GetTransform().SetPosition({4, 5, 0});
  OneFixedStep();
  EXPECT_EQ(log->Count("TriggerEnter", "Ball"), 1);
  EXPECT_EQ(gate->GetTransform().Position(), Vector3(4, 5, 0));
}

TEST_F(BodyTest, ChildCollidersFormOneCompoundBody) {
  Ground();
  // Created inactive so that body and child colliders enter the world together, once the hierarchy
  // is complete.
  auto* root = GameObject::Create("Dumbbell", nullptr, false);
  root->GetTransform().SetPosition({0, 3, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetMass(2);
  for (float x : {-1.0f, 1.0f}) {
    auto* end = GameObject::Create(x < 0 ? "Left" : "Right", &root->GetTransform());
    end->GetTransform().SetLocalPosition({x, 0, 0});
    // The radii differ by a factor of 2, so the volumes differ by 8. The centre of mass should lie
    // at (-8 + 1) / 9, about -0.78, close to the big ball.
    end->AddComponent<SphereCollider>()->SetRadius(x < 0 ? 0.5f : 0.25f);
  }
  root->SetActive(true);
  OneFixedStep();
  // The child spheres belong to the root's body; the one static collider is the ground.
  EXPECT_EQ(World().BodyCount(), 1);
  EXPECT_EQ(World().StaticColliderCount(), 1);
  // Mass spreads by volume: the big ball holds 8 / 9 of it.
  EXPECT_NEAR(rb->CenterOfMass().x, (-1.0f * 8 + 1.0f * 1) / 9.0f, 1e-4f);
  EXPECT_EQ(root->GetComponentsInChildren<Collider>()[0]->AttachedRigidbody(), rb);

  Seconds(3);
  // Both ends rest on the ground, the children move with the body.
  auto* left = root->GetTransform().Find("Left");
  auto* right = root->GetTransform().Find("Right");
  EXPECT_NEAR(left->Position().y, 0.5f, 0.05f);
  // The small ball has radius 0.25; the lower limit leaves room for slight penetration.
  EXPECT_GT(right->Position().y, 0.2f);
  EXPECT_LT(root->GetTransform().Position().y, 1.0f);
}

TEST_F(BodyTest, SetPositionTeleportsASimulatedBodyAndKeepsItsVelocity) {
  auto* ball = Sphere("Ball", {0, 10, 0});
  Seconds(0.5f);
  // Read before the teleport, as both later expectations start from this speed.
  float vy = Body(ball)->Velocity().y;
  ASSERT_LT(vy, -4.0f);
  Body(ball)->SetPosition({5, 20, 1});
  EXPECT_EQ(ball->GetTransform().Position(), Vector3(5, 20, 1)) << "the object follows at once";
  OneFixedStep();
  Vector3 p = ball->GetTransform().Position();
  EXPECT_NEAR(p.x, 5, 1e-4f);
  // Gravity is added to the velocity before the position advances. With vy near -4.9 the step uses
  // about -5.1 m/s, so the ball drops some 0.1 m from y = 20.
  EXPECT_NEAR(p.y, 20 + (vy - 9.81f * 0.02f) * 0.02f, 0.01f);
  EXPECT_NEAR(Body(ball)->Velocity().y, vy - 9.81f * 0.02f, 0.01f);

  // Moving the transform by code is honoured the same way.
  ball->GetTransform().SetPosition({-3, 50, 0});
  OneFixedStep();
  EXPECT_NEAR(ball->GetTransform().Position().x, -3, 1e-4f);
  EXPECT_GT(ball->GetTransform().Position().y, 49.5f);
}

TEST_F(BodyTest, SetPositionOnAParentBodyLeavesChildBodiesInPlace) {
  // Without gravity, any shift of the child can only come from the parent's teleport.
  World().SetGravity({0, 0, 0});
  auto parts = MakeChain(2, {0, 5, 0});
  OneFixedStep();
  Vector3 childBefore = parts[1]->GetTransform().Position();
  Body(parts[0])->SetPosition({0, 6, 0});
  EXPECT_EQ(parts[0]->GetTransform().Position(), Vector3(0, 6, 0));
  // The child hangs below the parent in the transform tree, so it would normally ride along by 1
  // m. It is read before another step, so no joint has had time to pull on it.
  Vector3 childNow = parts[1]->GetTransform().Position();
  EXPECT_NEAR(Vector3::Distance(childNow, childBefore), 0, 1e-4f);
}

TEST_F(BodyTest, FreezeFlagsHoldTheirAxes) {
  World().SetGravity({0, 0, 0});
  auto* box = Box("Box", {0, 5, 0});
  auto* rb = Body(box);
  rb->SetConstraints(FreezePositionX | FreezeRotation);
  EXPECT_EQ(rb->Constraints(), FreezePositionX | FreezeRotation);
  rb->AddForce({10, 10, 10}, ForceMode::VelocityChange);
  rb->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
  // Applied 0.5 above the centre, this push would also turn the box; only the rotation freeze
  // prevents that.
  rb->AddForceAtPosition({0, 0, 30}, {0, 5.5f, 0}, ForceMode::Impulse);
  Seconds(1);
  Vector3 p = box->GetTransform().Position();
  EXPECT_FLOAT_EQ(p.x, 0);
  // From y = 5, a velocity of 10 for one second leads to about 15.
  EXPECT_GT(p.y, 14);
  EXPECT_GT(p.z, 30);
  // Compared exactly: a frozen rotation may not drift even by rounding.
  EXPECT_EQ(box->GetTransform().Rotation(), Quaternion::Identity());
  EXPECT_EQ(rb->AngularVelocity(), Vector3::Zero());

  rb->SetConstraints(None);
  rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  Frames(3);
  // Expecting 3 rather than 8 also shows that the torque of 5 applied while frozen was discarded,
  // not stored up.
  EXPECT_NEAR(rb->AngularVelocity().y, 3, 0.05f);
  EXPECT_NE(box->GetTransform().Rotation(), Quaternion::Identity());
}

TEST_F(BodyTest, ForceModesScaleWithMassAsTheySay) {
  World().SetGravity({0, 0, 0});
  // Only Impulse and Force divide by mass, and only Force and Acceleration are scaled by the step
  // time. Force on mass 4 gives 2 * 0.02 / 4 = 0.01; Impulse on mass 4 gives 2 / 4 = 0.5.
  struct Case {
    ForceMode mode;
    float mass;
    float expectedVx;  // after one 0.02 s step, from a push of 2 along X
  };
  const Case cases[] = {
      {ForceMode::Impulse, 1, 2.0f},         {ForceMode::Impulse, 4, 0.5f},
      {ForceMode::VelocityChange, 1, 2.0f},  {ForceMode::VelocityChange, 4, 2.0f},
      {ForceMode::Force, 1, 0.04f},          {ForceMode::Force, 4, 0.01f},
      {ForceMode::Acceleration, 1, 0.04f},   {ForceMode::Acceleration, 4, 0.04f},
  };
  std::vector<Rigidbody*> bodies;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Centres 3 apart with radius 0.5 keep the balls from touching, so all cases can share one
    // world.
    auto* g = Sphere("S" + std::to_string(i), {static_cast<float>(i) * 3, 0, 0}, 0.5f, cases[i].mass);
    bodies.push_back(Body(g));
  }
  for (size_t i = 0; i < std::size(cases); ++i) bodies[i]->AddForce({2, 0, 0}, cases[i].mode);
  OneFixedStep();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(bodies[i]->Velocity().x, cases[i].expectedVx, 1e-4f) << "case " << i;
  OneFixedStep();  // a force lasts one step; impulses are not repeated
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(bodies[i]->Velocity().x, cases[i].expectedVx, 1e-4f) << "case " << i << " next step";

  // Torques follow the same rules about the inertia.
  auto* s = Sphere("Spin", {0, 10, 0}, 0.5f, 2);
  float inertia = 0.4f * 2 * 0.25f;  // solid ball: 2/5 m r^2
  Body(s)->AddTorque({0, 1, 0}, ForceMode::Impulse);
  // No step has run: an impulse changes the spin at once. The inertia is 0.2, so the result is 5
  // rad/s.
  EXPECT_NEAR(Body(s)->AngularVelocity().y, 1 / inertia, 1e-3f);
  // Clears the 5 rad/s, so the next check measures the acceleration alone: 1 * 0.02, whatever the
  // inertia.
  Body(s)->SetAngularVelocity({0, 0, 0});
  Body(s)->AddTorque({0, 1, 0}, ForceMode::Acceleration);
  OneFixedStep();
  EXPECT_NEAR(Body(s)->AngularVelocity().y, 0.02f, 1e-3f);
}

TEST_F(BodyTest, BodiesFollowTheirObjectsActiveState) {
  auto* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  auto* box = Box("Box", {0, 0.5f, 0});
  Seconds(0.5f);
  ASSERT_EQ(World().BodyCount(), 1);
  ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);

  box->SetActive(false);
  // Leaving the world is immediate, but the other side's exit callback waits for the next step.
  EXPECT_EQ(World().BodyCount(), 0);
  OneFixedStep();
  EXPECT_EQ(groundLog->Count("CollisionExit"), 1) << "the ground hears the box leave";
  box->GetTransform().SetPosition({0, 5, 0});
  Seconds(1);
  EXPECT_EQ(box->GetTransform().Position(), Vector3(0, 5, 0)) << "an inactive body does not move";

  box->SetActive(true);
  EXPECT_EQ(World().BodyCount(), 0) << "joins at the next step";
  OneFixedStep();
  EXPECT_EQ(World().BodyCount(), 1);
  EXPECT_NEAR(Body(box)->Velocity().y, -9.81f * 0.02f, 1e-3f) << "back at rest, then falling";
  EXPECT_LT(box->GetTransform().Position().y, 5.0f);
  Seconds(2);
  // The exit above ended the first contact, so this landing is a new enter. The fall of 4.5 m
  // takes just under a second, well inside the two given.
  EXPECT_EQ(groundLog->Count("CollisionEnter"), 2);
  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.02f);

  // A deactivated parent takes child bodies with it.
  auto parts = MakeChain(3, {5, 3, 0});
  OneFixedStep();
  // The box plus three chain parts, which are linked by two joints.
  EXPECT_EQ(World().BodyCount(), 4);
  EXPECT_EQ(World().JointCount(), 2);
  parts[0]->SetActive(false);
  // Deactivating the chain's first part removes the whole chain and its joints without waiting for
  // a step.
  EXPECT_EQ(World().BodyCount(), 1);
  EXPECT_EQ(World().JointCount(), 0);
  parts[0]->SetActive(true);
  OneFixedStep();
  EXPECT_EQ(World().BodyCount(), 4);
  EXPECT_EQ(World().JointCount(), 2);
}

TEST_F(BodyTest, DestroyedBodiesLeaveTheWorld) {
  Ground();
  auto* a = Box("A", {0, 0.5f, 0});
  auto parts = MakeChain(3, {5, 10, 0});
  Frames(2);
  ASSERT_EQ(World().BodyCount(), 4);
  Destroy(a);
  DestroyImmediate(parts[1]);  // and its child part with it
  // Destroy is deferred, so A still counts here beside parts[0]. DestroyImmediate has already
  // taken parts[1] and parts[2]: 4 - 2 = 2.
  EXPECT_EQ(World().BodyCount(), 2);
  EXPECT_EQ(World().JointCount(), 0);
  Seconds(1);
  EXPECT_EQ(World().BodyCount(), 1);
  // A's contact with the ground went with it, and parts[0], dropped from about y = 10, falls only
  // some 5 m in this second.
  EXPECT_EQ(World().TouchingPairCount(), 0);
}

TEST_F(BodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
  auto* ground = Ground();
  auto* log = ground->AddComponent<ContactLog>();
  auto* box = Box("Box", {0, 3, 0});
  Seconds(0.2f);
  float y = box->GetTransform().Position().y;
  ASSERT_LT(y, 3.0f);
  // Removes just the Rigidbody component in mid-air; the object and its collider remain.
  DestroyImmediate(Body(box));
  Seconds(1);
  EXPECT_EQ(box->GetTransform().Position().y, y) << "a static collider stays put";
  EXPECT_EQ(World().StaticColliderCount(), 2);
  EXPECT_EQ(World().BodyCount(), 0);
  EXPECT_EQ(log->Count("CollisionEnter"), 0);
  // Another body falling on it hits it.
  auto* ball = Sphere("Ball", {0, y + 2, 0}, 0.25f);
  Seconds(2);
  // The ball rests on the box's top: half the box height, 0.5, plus its own radius, 0.25, above
  // the stored centre.
  EXPECT_NEAR(ball->GetTransform().Position().y, y + 0.5f + 0.25f, 0.02f);
}

TEST_F(BodyTest, SleepingBodiesWakeWhenPushedButThePlayerNeverSleeps) {
  Ground();
  auto* idle = Box("Idle", {0, 0.5f, 0});
  auto* player = Box("Player", {3, 0.5f, 0});
  Body(player)->SetSleepingAllowed(false);
  Seconds(4);
  EXPECT_TRUE(Body(idle)->IsSleeping());
  EXPECT_FALSE(Body(player)->IsSleeping());
  Body(idle)->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  // Checked before any step: the push itself must wake the body, or the velocity would be given to
  // a body that is not simulated.
  EXPECT_FALSE(Body(idle)->IsSleeping());
  Frames(3);
  EXPECT_GT(idle->GetTransform().Position().y, 0.55f);
}

}  // namespace
}  // namespace physics_test
