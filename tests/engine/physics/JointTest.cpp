// Joints: spring joint, configurable joint drives (slerp, per axis, target velocity to the world).
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using JointTest = PhysicsTest;

// Builds small jointed scenes in the fixture's engine, steps them for a set simulated time and
// compares where the bodies end up with a value worked out by hand. Spring tests use spheres;
// drive and limit tests use a two-part arm or the fixture's hanging chain. In the arm tests, a
// target rotation set on the wrist joint is inverted and expressed in the joint's own frame, and
// the result is read back as the hand's local rotation. Joint settings that define the rest pose
// must be in place before the object is activated and stepped.
float AngleBetween(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }

// With gravity off the spring's rest point is the anchor itself, so any remaining distance is an
// error of the spring and not sag.
TEST_F(JointTest, SpringJointPullsABodyToItsWorldAnchor) {
  World().SetGravity({0, 0, 0});
  auto* ball = Sphere("Ball", {3, 5, 2}, 0.2f, 1);
  auto* spring = ball->AddComponent<SpringJoint>();
  spring->SetAutoConfigureConnectedAnchor(false);
  spring->SetConnectedAnchor({0, 5, 0});
  spring->SetSpring(50);
  spring->SetDamper(5);
  Seconds(0.2f);
  float early = Vector3::Distance(ball->GetTransform().Position(), {0, 5, 0});
  // The start distance is sqrt(3² + 2²), about 3.6. This early check only asks that the ball is
  // closer than that, since it may still be swinging.
  EXPECT_LT(early, Vector3::Distance({3, 5, 2}, {0, 5, 0}));
  Seconds(5);
  EXPECT_LT(Vector3::Distance(ball->GetTransform().Position(), {0, 5, 0}), 0.02f);
  EXPECT_LT(Body(ball)->Velocity().Magnitude(), 0.05f);

  // Moving the anchor every step drags the body along (as a slide does with the hip).
  for (int i = 0; i < 120; ++i) {
    spring->SetConnectedAnchor({0, 5, i * 0.02f});
    Frames(1);
  }
  // The last anchor set is at i = 119, which is z = 2.38. The wide tolerance leaves room for the
  // ball to trail a moving anchor.
  EXPECT_NEAR(ball->GetTransform().Position().z, 119 * 0.02f, 0.6f);

  // Removed at run time: the body is free again.
  DestroyImmediate(spring);
  // With neither spring nor gravity left, nothing may change this velocity. A joint still acting
  // after its removal would slow or turn the ball within the second.
  Body(ball)->SetVelocity({1, 0, 0});
  Seconds(1);
  EXPECT_NEAR(Body(ball)->Velocity().x, 1, 1e-3f);
}

TEST_F(JointTest, SpringJointSagsByWeightOverStiffness) {
  auto* ball = Sphere("Ball", {0, 5, 0}, 0.2f, 2);
  auto* spring = ball->AddComponent<SpringJoint>();
  spring->SetAutoConfigureConnectedAnchor(false);
  spring->SetConnectedAnchor({0, 5, 0});
  spring->SetSpring(200);
  spring->SetDamper(10);
  Seconds(4);
  // At rest the spring force equals the weight, so the stretch is m * g / k = 2 * 9.81 / 200 =
  // 0.098 and the ball hangs at about y = 4.902.
  EXPECT_NEAR(ball->GetTransform().Position().y, 5 - 2 * 9.81f / 200, 0.005f);
}

TEST_F(JointTest, SpringJointBetweenBodiesKeepsWithinItsRange) {
  World().SetGravity({0, 0, 0});
  auto* a = Sphere("A", {0, 5, 0}, 0.2f, 1);
  auto* b = Sphere("B", {4, 5, 0}, 0.2f, 1);
  auto* spring = b->AddComponent<SpringJoint>();
  spring->SetConnectedBody(Body(a));
  spring->SetAutoConfigureConnectedAnchor(false);
  spring->SetSpring(40);
  spring->SetDamper(4);
  // The spheres start 4 apart, well outside the range of 0.5 to 1.0, so the spring first has to
  // pull them in. The later bounds of 0.47 and 1.03 allow 0.03 of overshoot at either end.
  spring->SetMinDistance(0.5f);
  spring->SetMaxDistance(1.0f);
  Seconds(0.5f);
  float d = Vector3::Distance(a->GetTransform().Position(), b->GetTransform().Position());
  EXPECT_LT(d, 3.0f) << "pulled together";
  Seconds(5);
  d = Vector3::Distance(a->GetTransform().Position(), b->GetTransform().Position());
  EXPECT_GT(d, 0.47f);
  EXPECT_LT(d, 1.03f);
  // Both masses are 1, so the centre of mass stays at x = (0 + 4) / 2 = 2 and the two x values
  // must still add up to 4.
  EXPECT_NEAR(a->GetTransform().Position().x + b->GetTransform().Position().x, 4.0f, 1e-3f)
      << "internal forces leave the centre of mass in place";

  // Inside the range there is no force at all.
  auto* c = Sphere("C", {0, 9, 0}, 0.2f, 1);
  auto* d2 = Sphere("D", {0.75f, 9, 0}, 0.2f, 1);
  auto* s2 = d2->AddComponent<SpringJoint>();
  s2->SetConnectedBody(Body(c));
  s2->SetSpring(40);
  s2->SetMinDistance(0.5f);
  s2->SetMaxDistance(1.0f);
  s2->SetAutoConfigureConnectedAnchor(false);
  Seconds(1);
  // The comparison is exact on purpose: 0.75 lies between 0.5 and 1.0 and gravity is still off, so
  // even a tiny force would show up as movement.
  EXPECT_EQ(d2->GetTransform().Position(), Vector3(0.75f, 9, 0));
  EXPECT_EQ(c->GetTransform().Position(), Vector3(0, 9, 0));
}

// Parent body held still by a locked world joint, a light hand hanging below it on a ball joint with a
// slerp drive.
struct Arm {
  GameObject* forearm;
  GameObject* hand;
  ConfigurableJoint* wrist;
};

// The forearm is created inactive and activated last, so colliders, masses and joints are all set
// before the parts enter the simulation. The hand is its child and comes in with it.
Arm MakeArm(float handMass) {
  auto* forearm = GameObject::Create("Forearm", nullptr, false);
  forearm->GetTransform().SetPosition({0, 3, 0});
  auto* fc = forearm->AddComponent<CapsuleCollider>();
  fc->SetRadius(0.05f);
  fc->SetHeight(0.3f);
  fc->SetCenter({0, -0.15f, 0});
  forearm->AddComponent<Rigidbody>()->SetMass(1);
  auto* shoulder = forearm->AddComponent<ConfigurableJoint>();
  // Pointers to the setters let one loop lock all six motions. This joint gets no connected body,
  // so it ties the forearm to the world and the wrist tests measure the hand's motion alone.
  for (auto set : {&ConfigurableJoint::SetXMotion, &ConfigurableJoint::SetYMotion, &ConfigurableJoint::SetZMotion,
                   &ConfigurableJoint::SetAngularXMotion, &ConfigurableJoint::SetAngularYMotion,
                   &ConfigurableJoint::SetAngularZMotion})
    (shoulder->*set)(ConfigurableJointMotion::Locked);

  auto* hand = GameObject::Create("Hand", &forearm->GetTransform());
  // The forearm capsule is 0.3 high and centred at -0.15, so it ends at -0.3. Placing the hand's
  // origin there puts the wrist at the tip of the forearm.
  hand->GetTransform().SetLocalPosition({0, -0.3f, 0});
  auto* hc = hand->AddComponent<BoxCollider>();
  hc->SetSize({0.06f, 0.1f, 0.03f});
  hc->SetCenter({0, -0.05f, 0});
  hand->AddComponent<Rigidbody>()->SetMass(handMass);
  auto* wrist = hand->AddComponent<ConfigurableJoint>();
  wrist->SetConnectedBody(forearm->GetComponent<Rigidbody>());
  wrist->SetXMotion(ConfigurableJointMotion::Locked);
  wrist->SetYMotion(ConfigurableJointMotion::Locked);
  wrist->SetZMotion(ConfigurableJointMotion::Locked);
  wrist->SetRotationDriveMode(RotationDriveMode::Slerp);
  wrist->SetSlerpDrive({100, 5, 9999});
  forearm->SetActive(true);
  return {forearm, hand, wrist};
}

// A light hand on a stiff drive is the hard case for stability, so this checks the worst frame
// over a stretch of time and not just the final pose.
TEST_F(JointTest, SlerpDriveHoldsALightHandSteadyAtTheFixedStep) {
  Arm arm = MakeArm(0.02f);
  // Bend the wrist 60 degrees about X: the drive must take the hand there and hold it against gravity.
  Quaternion desired = Quaternion::Euler(60, 0, 0);
  // With the default axes and an unturned start, J and S in the general formula of the next test
  // are both identity, which leaves only the inverse of the desired rotation.
  arm.wrist->SetTargetRotation(Quaternion::Inverse(desired));  // joint frame = local frame here
  Seconds(1);
  float maxSpin = 0;
  float maxError = 0;
  // The second before this loop lets the hand travel to the target. Measuring from the start would
  // count the 60 degrees of travel as error.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    maxSpin = std::fmax(maxSpin, Body(arm.hand)->AngularVelocity().Magnitude());
    maxError = std::fmax(maxError, AngleBetween(arm.hand->GetTransform().LocalRotation(), desired));
  }
  EXPECT_LT(maxError, 1.0f) << "degrees off the target";
  EXPECT_LT(maxSpin, 0.05f) << "rad/s: no jitter";
  Vector3 wristWorld = arm.forearm->GetTransform().TransformPoint({0, -0.3f, 0});
  EXPECT_LT(Vector3::Distance(arm.hand->GetTransform().Position(), wristWorld), 0.002f) << "the wrist holds";
  EXPECT_LT(AngleBetween(arm.wrist->CurrentTargetSpaceRotation(), arm.wrist->TargetRotation()), 1.0f);
}

// The usual way a pose reaches a local-space joint: right = axis, forward = axis x secondary,
// up = forward x right, J = LookRotation(forward, up), target = J^-1 * D^-1 * S * J.
TEST_F(JointTest, JointSpaceTargetReachesTheDesiredLocalRotation) {
  World().SetGravity({0, 0, 0});
  struct Case {
    Vector3 axis, secondary;
    Vector3 startEuler, desiredEuler;
  };
  // The cases go from a joint frame equal to the local frame to turned starts and a reversed axis.
  // The third has a secondary axis that is not of unit length: its cross product with the axis is
  // (1, 0, -1), of length 1.41, so the frame below depends on normalizing.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {50, 0, 0}},
      {{0, 0, 1}, {0, 1, 0}, {0, 0, 20}, {40, 10, 20}},
      {{0, 1, 0}, {1, 0, 1}, {10, 30, 0}, {-30, 60, 15}},
      {{0, -1, 0}, {0, 0, 1}, {0, 90, 0}, {0, 90, -70}},
  };
  for (const Case& c : cases) {
    Arm arm = MakeArm(0.1f);
    arm.forearm->GetTransform().SetPosition({0, 3, 0});
    Quaternion start = Quaternion::Euler(c.startEuler);
    // MakeArm returns an active arm. It is switched off while the start rotation and axes change,
    // then on again, so that the rest pose is taken from the new values.
    arm.forearm->SetActive(false);
    arm.hand->GetTransform().SetLocalRotation(start);
    arm.wrist->SetAxis(c.axis);
    arm.wrist->SetSecondaryAxis(c.secondary);
    arm.forearm->SetActive(true);
    OneFixedStep();  // the joint's rest pose is captured here

    Vector3 right = c.axis;
    Vector3 forward = Vector3::Cross(c.axis, c.secondary).Normalized();
    Vector3 up = Vector3::Cross(forward, right).Normalized();
    Quaternion j = Quaternion::LookRotation(forward, up);
    Quaternion desired = Quaternion::Euler(c.desiredEuler);
    // If desired equals start, the inner product cancels and the target is identity, meaning "stay
    // at rest". In the first case j and start are identity, so the target is simply the inverse of
    // a 50 degree turn about X.
    arm.wrist->SetTargetRotation(Quaternion::Inverse(j) * Quaternion::Inverse(desired) * start * j);
    Seconds(2);
    EXPECT_LT(AngleBetween(arm.hand->GetTransform().LocalRotation(), desired), 1.0f)
        << "axis " << c.axis.x << "," << c.axis.y << "," << c.axis.z;
    // The next case builds its arm in the same place, so this one has to be gone first or the two
    // would overlap.
    DestroyImmediate(arm.forearm);
  }
}

TEST_F(JointTest, SlerpDriveSurvivesAKickOnALightHand) {
  Arm arm = MakeArm(0.02f);
  Seconds(0.5f);
  // A uniform box of this size and mass has an inertia of about 1.8e-5 about X, so unopposed this
  // impulse would mean roughly 1100 rad/s.
  Body(arm.hand)->AddTorque({0.02f, 0, 0.01f}, ForceMode::Impulse);  // huge for a 20 g hand
  Seconds(0.5f);
  // The target rotation was left at its default, so recovering means coming back to the unturned
  // pose within half a second.
  EXPECT_LT(AngleBetween(arm.hand->GetTransform().LocalRotation(), Quaternion::Identity()), 1.0f);
  EXPECT_LT(Body(arm.hand)->AngularVelocity().Magnitude(), 0.05f);
  EXPECT_TRUE(std::isfinite(arm.hand->GetTransform().Position().y));
}

TEST_F(JointTest, PerAxisDriveTurnsOnlyAboutItsAxis) {
  Arm arm = MakeArm(0.2f);
  arm.wrist->SetRotationDriveMode(RotationDriveMode::XYAndZ);
  // The slerp drive from MakeArm is cleared so that only the per-axis drives set next can turn the
  // hand.
  arm.wrist->SetSlerpDrive({});
  arm.wrist->SetAngularXDrive({200, 10, 9999});
  arm.wrist->SetAngularYZDrive({200, 10, 9999});
  Quaternion desired = Quaternion::Euler(0, 0, 30);
  arm.wrist->SetTargetRotation(Quaternion::Inverse(desired));
  Seconds(2);
  EXPECT_LT(AngleBetween(arm.hand->GetTransform().LocalRotation(), desired), 1.0f);
  Vector3 e = arm.hand->GetTransform().LocalEulerAngles();
  EXPECT_NEAR(e.z, 30, 1.0f);
  // Angles just below zero read as nearly 360, so the smaller of e and 360 - e is the distance
  // from zero: 359.8 gives 0.2.
  EXPECT_NEAR(std::fmin(e.x, 360 - e.x), 0, 0.5f);
  EXPECT_NEAR(std::fmin(e.y, 360 - e.y), 0, 0.5f);
}

TEST_F(JointTest, AngularLimitsStopTheTwist) {
  World().SetGravity({0, 0, 0});
  Arm arm = MakeArm(0.5f);
  // Without a drive or gravity, only the limits can stop the hand.
  arm.wrist->SetSlerpDrive({});
  arm.wrist->SetAngularXMotion(ConfigurableJointMotion::Limited);
  arm.wrist->SetLowAngularXLimit(-20);
  arm.wrist->SetHighAngularXLimit(30);
  arm.wrist->SetAngularYMotion(ConfigurableJointMotion::Locked);
  arm.wrist->SetAngularZMotion(ConfigurableJointMotion::Locked);
  Seconds(0.2f);
  // Kicks the hand about X and records the extremes it reaches in 30 fixed steps. The added Z
  // part, 6 for a kick of 20, pushes against a locked axis to show that it holds.
  auto swing = [&](float kick) {
    Body(arm.hand)->AddTorque({kick, 0, 0.3f * kick}, ForceMode::VelocityChange);
    float lo = 0, hi = 0, offAxis = 0;
    for (int i = 0; i < 30; ++i) {
      OneFixedStep();
      Vector3 e = arm.hand->GetTransform().LocalEulerAngles();
      // Maps the upper half of the circle to negative angles so they compare with the limits: 340
      // becomes -20.
      float x = e.x > 180 ? e.x - 360 : e.x;
      lo = std::fmin(lo, x);
      hi = std::fmax(hi, x);
      offAxis = std::fmax(offAxis, std::fmin(e.z, 360 - e.z));
    }
    EXPECT_LT(offAxis, 1.5f) << "Z is locked";
    return std::make_pair(lo, hi);
  };
  auto [lo1, hi1] = swing(20);
  EXPECT_NEAR(hi1, 30, 2) << "stopped at the high twist limit";
  EXPECT_GT(lo1, -1);
  // The second swing starts from wherever the first left the hand, so hi2 may still be near 30. It
  // must only not go past that limit.
  auto [lo2, hi2] = swing(-20);
  EXPECT_NEAR(lo2, -20, 2) << "stopped at the low twist limit";
  EXPECT_LT(hi2, 31);
}

TEST_F(JointTest, WorldJointedDamperDriveSpinsAFallingBodyAboutTheChosenAxis) {
  auto* hip = GameObject::Create("Hip", nullptr, false);
  hip->GetTransform().SetPosition({0, 20, 0});
  auto* c = hip->AddComponent<CapsuleCollider>();
  c->SetRadius(0.15f);
  c->SetHeight(0.5f);
  hip->AddComponent<Rigidbody>()->SetMass(8);
  auto* flip = hip->AddComponent<ConfigurableJoint>();
  // Joint frame: X = world up, Y = world forward, so its third axis is world X.
  flip->SetAxis({0, 1, 0});
  flip->SetSecondaryAxis({0, 0, 1});
  // The spring is zero, so the drive holds no angle and only pulls the spin towards the target
  // velocity. The third joint axis is up x forward = world X, so a target of -5 there should
  // appear as w.x = -5.
  flip->SetAngularYZDrive({0, 10, 3.4028235e38f});
  flip->SetTargetAngularVelocity({0, 0, -5});
  hip->SetActive(true);

  Seconds(1);
  Vector3 w = Body(hip)->AngularVelocity();
  EXPECT_NEAR(w.x, -5, 0.25f);
  EXPECT_NEAR(w.y, 0, 0.05f);
  EXPECT_NEAR(w.z, 0, 0.05f);
  // The joint's linear motions were not locked, so the body falls freely: 20 - 4.905 = 15.095
  // after one second.
  EXPECT_NEAR(hip->GetTransform().Position().y, 20 - 0.5f * 9.81f * 1.0f, 0.1f) << "free fall is untouched";
  EXPECT_NEAR(Body(hip)->Velocity().z, 0, 1e-3f);

  // A damper-only brake with a zero target stops the spin.
  flip->SetAngularYZDrive({0, 30, 3.4028235e38f});
  flip->SetTargetAngularVelocity({0, 0, 0});
  Seconds(1);
  EXPECT_LT(Body(hip)->AngularVelocity().Magnitude(), 0.1f);
}

TEST_F(JointTest, HipDriveSpinsAWholeRagdollInMidAir) {
  auto parts = MakeChain(6, {0, 30, 0}, 1.0f, 0.3f, {100, 5, 9999});
  // MakeChain gives the first part no joint, so this one ties the hip to the world while the rest
  // of the chain hangs on its own joints.
  auto* flip = parts[0]->AddComponent<ConfigurableJoint>();
  flip->SetAxis({0, 1, 0});
  flip->SetSecondaryAxis({0, 0, 1});
  flip->SetAngularYZDrive({0, 10, 3.4028235e38f});
  flip->SetTargetAngularVelocity({0, 0, -5});
  Seconds(1.5f);
  Vector3 w = Body(parts[0])->AngularVelocity();
  // The bound is looser than the target of -5 because the hip has to drag five more parts round
  // with it.
  EXPECT_LT(w.x, -3.0f) << "the hip spins forward about world X";
  EXPECT_LT(std::fabs(w.y) + std::fabs(w.z), 0.5f);
  // The body turned over more than once and still holds together.
  for (size_t i = 1; i < parts.size(); ++i) {
    Vector3 joint = parts[i - 1]->GetTransform().TransformPoint({0, -0.3f, 0});
    EXPECT_LT(Vector3::Distance(parts[i]->GetTransform().Position(), joint), 0.01f) << "part " << i;
  }
  // Free fall for 1.5 s is 11.04, so the hip should be near 18.96. The tolerance is wide because
  // the hip also circles the chain's centre of mass as it turns.
  EXPECT_NEAR(parts[0]->GetTransform().Position().y, 30 - 0.5f * 9.81f * 2.25f, 0.5f);
}

TEST_F(JointTest, LimpRagdollLandsAndSettlesInOnePiece) {
  Ground();
  auto parts = MakeChain(10, {0, 3, 0}, 1.5f, 0.25f, {0.25f, 0.25f, 9999});
  // Starts at 1 because the first part has no joint to limit.
  for (size_t i = 1; i < parts.size(); ++i) {
    auto* j = parts[i]->GetComponent<ConfigurableJoint>();
    j->SetAngularXMotion(ConfigurableJointMotion::Limited);
    j->SetLowAngularXLimit(-60);
    j->SetHighAngularXLimit(60);
    j->SetAngularYMotion(ConfigurableJointMotion::Limited);
    j->SetAngularYLimit(40);
    j->SetAngularZMotion(ConfigurableJointMotion::Limited);
    j->SetAngularZLimit(40);
  }
  // Only the top part is thrown; the others are set moving through their joints, which loads them
  // from the first frame.
  Body(parts[0])->SetVelocity({0, 2, 3});
  Body(parts[0])->SetAngularVelocity({4, 0, 1});
  float worstGap = 0, lowest = 10;
  for (int f = 0; f < 300; ++f) {
    Frames(1);
    for (size_t i = 0; i < parts.size(); ++i) {
      Vector3 p = parts[i]->GetTransform().Position();
      // This has to stop the test at once: fmin and fmax pass over a NaN, so the running extremes
      // below would hide it.
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      lowest = std::fmin(lowest, p.y);
      if (i > 0) {
        Vector3 joint = parts[i - 1]->GetTransform().TransformPoint({0, -0.25f, 0});
        worstGap = std::fmax(worstGap, Vector3::Distance(p, joint));
      }
    }
  }
  EXPECT_LT(worstGap, 0.03f) << "joints hold through the landing";
  EXPECT_GT(lowest, -0.02f) << "nothing sinks into the ground";
  float speed = 0;
  for (auto* g : parts) speed = std::fmax(speed, Body(g)->Velocity().Magnitude());
  EXPECT_LT(speed, 0.05f) << "at rest after 5 s";
}

TEST_F(JointTest, KinematicPartsCarryTheirJointedChildren) {
  auto parts = MakeChain(3, {0, 5, 0});
  Body(parts[0])->SetKinematic(true);
  Seconds(1);
  // Compared exactly, because a kinematic part must not give way to gravity or to the weight
  // hanging from it.
  EXPECT_EQ(parts[0]->GetTransform().Position(), Vector3(0, 5, 0));
  EXPECT_NEAR(parts[2]->GetTransform().Position().y, 5 - 0.6f, 0.01f) << "hangs from the pinned top";
  // Counts from 1 so that the last position is 60 * 0.05 = 3.0, the x expected of the lowest part,
  // give or take some swing.
  for (int i = 1; i <= 60; ++i) {
    parts[0]->GetTransform().SetPosition({i * 0.05f, 5, 0});
    Frames(1);
  }
  EXPECT_NEAR(parts[2]->GetTransform().Position().x, 3.0f, 0.2f);
}

}  // namespace
}  // namespace physics_test
