/*
 * Checks the vector, quaternion, scalar, bounds, colour and matrix helpers against values worked
 * out by hand and against each other. The helpers in the anonymous namespace compare within a
 * tolerance and return a message with both values on failure. Most tests walk a table of cases or
 * a grid of angles, with a scoped trace naming the case that failed. Rotations are compared by the
 * angle between them or by what they do to vectors, since two different quaternions or Euler
 * triples can describe the same turn. The tests share only constants, so they can run in any
 * order.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The axis convention the expected values rest on: X right, Y up, Z forward, each of length 1.
constexpr Vector3 kRight{1, 0, 0}, kLeft{-1, 0, 0}, kUp{0, 1, 0}, kDown{0, -1, 0}, kFwd{0, 0, 1}, kBack{0, 0, -1};

// For messages only. std::to_string prints six decimals, so an angle of -1e-7 shows as -0.000000.
std::string Str(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

::testing::AssertionResult VecNear(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
  // The tolerance applies to each component, not to the distance. A NaN component makes its
  // comparison false and so ends in the failure below.
  if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
      std::fabs(actual.z - expected.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << Str(actual) << ", expected " << Str(expected);
}

// Same rotation (q and -q are the same), within `tolDeg` degrees.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolDeg = 1e-2f) {
  // Normalizing first lets quaternions of other lengths be compared, such as the unnormalized one
  // in the Inverse test.
  Quaternion na = Quaternion::Normalize(a), nb = Quaternion::Normalize(b);
  // The absolute value makes q and -q equal; the cap takes off rounding above 1. For unit
  // quaternions this is the cosine of half the angle between them.
  float d = std::fmin(1.0f, std::fabs(Quaternion::Dot(na, nb)));
  // Precise for small angles, unlike acos of the dot.
  float qx = na.w * nb.x - na.x * nb.w - na.y * nb.z + na.z * nb.y;
  // These three lines give the vector part of inverse(a) * b, the turn that leads from a to b. Its
  // length is the sine of half that turn's angle.
  float qy = na.w * nb.y - na.y * nb.w - na.z * nb.x + na.x * nb.z;
  float qz = na.w * nb.z - na.z * nb.w - na.x * nb.y + na.y * nb.x;
  // Sine and cosine of the half angle go to atan2, and the result is doubled: for a quarter turn
  // both are 0.7071, giving 45 and then 90 degrees. For a 0.002 degree difference the cosine is
  // about 1 - 1.5e-10, which a float rounds to 1, so acos would report no difference at all.
  float angle = 2.0f * std::atan2(std::sqrt(qx * qx + qy * qy + qz * qz), d) * Mathf::Rad2Deg;
  if (angle <= tolDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees: (" << a.x << ", " << a.y
                                       << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z
                                       << ", " << b.w << ")";
}

::testing::AssertionResult AnglesNear(const Vector3& actual, const Vector3& expected, float tol = 1e-3f) {
  // DeltaAngle compares around the circle, so 330 matches -30 and 359.9999 matches 0. It therefore
  // accepts an angle outside 0 to 360; callers that care about the range also use InRange360.
  if (std::fabs(Mathf::DeltaAngle(actual.x, expected.x)) <= tol &&
      std::fabs(Mathf::DeltaAngle(actual.y, expected.y)) <= tol &&
      std::fabs(Mathf::DeltaAngle(actual.z, expected.z)) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << Str(actual) << ", expected " << Str(expected);
}

// The upper end is excluded: 360 must read back as 0. NaN fails too.
bool InRange360(const Vector3& e) {
  return e.x >= 0.0f && e.x < 360.0f && e.y >= 0.0f && e.y < 360.0f && e.z >= 0.0f && e.z < 360.0f;
}

// The dot of q with itself is its squared length, so the tolerance allows the length to be off by
// about 5e-6.
bool IsUnit(const Quaternion& q) { return std::fabs(Quaternion::Dot(q, q) - 1.0f) < 1e-5f; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Euler angles: applied Z, then X, then Y.

TEST(EulerTest, TurnsAxesAsTheGameExpects) {
  // Quarter and half turns carry axes onto axes, so each expected result can be checked by hand.
  struct Case {
    Vector3 euler, in, out;
  } cases[] = {
      {{0, 90, 0}, kFwd, kRight},
      {{0, -90, 0}, kFwd, kLeft},
      {{0, 180, 0}, kFwd, kBack},
      {{90, 0, 0}, kFwd, kDown},
      {{90, 0, 0}, kUp, kFwd},
      {{-90, 0, 0}, kFwd, kUp},
      {{0, 0, 90}, kRight, kUp},
      {{0, 0, 90}, kUp, kLeft},
      {{0, 0, 90}, kFwd, kFwd},
      // These tell the order apart: any other order gives a different answer.
      {{90, 90, 0}, kFwd, kDown},    // X first (forward -> down), then Y leaves down alone
      {{90, 0, 90}, kRight, kFwd},   // Z first (right -> up), then X turns up -> forward
      {{0, 90, 90}, kRight, kUp},    // Z first (right -> up), then Y leaves up alone
      {{90, 90, 90}, kRight, kRight},  // Z: right -> up, X: up -> forward, Y: forward -> right
      {{90, 90, 90}, kUp, kFwd},       // Z: up -> left, X leaves left alone, Y: left -> forward
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Euler" + Str(c.euler) + " * " + Str(c.in));
    EXPECT_TRUE(VecNear(Quaternion::Euler(c.euler) * c.in, c.out));
  }
}

TEST(EulerTest, KnownReadBacks) {
  // Negative angles come back with 360 added, and full turns drop out: -720.5 becomes -0.5 and
  // then 359.5. For an X of 120 the pitch becomes 180 - 120 = 60, with Y and Z each turned by 180.
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{0, 370, 0}, {0, 10, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{10, 0, -720.5f}, {10, 0, 359.5f}},
      // X beyond +-90 reads back as the equivalent with X in [-90, 90].
      {{120, 0, 0}, {60, 180, 180}},
      {{180, 0, 0}, {0, 180, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Euler" + Str(c.in));
    Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    EXPECT_TRUE(AnglesNear(e, c.out));
    // Needed beside AnglesNear, which would let -30 stand for 330.
    EXPECT_TRUE(InRange360(e)) << Str(e);
  }
}

TEST(EulerTest, RoundTripsOverATableOfAngles) {
  // X stays strictly inside +-90, where an orientation has just one Euler triple up to full turns.
  // That is why the angles themselves can be compared here, over 11 * 8 * 7 = 616 combinations.
  const float xs[] = {-89.0f, -80.0f, -45.0f, -10.0f, -0.5f, 0.0f, 0.25f, 10.0f, 45.0f, 80.0f, 89.0f};
  const float ys[] = {-170.0f, -45.0f, 0.0f, 1.0f, 90.0f, 135.0f, 200.0f, 359.0f};
  const float zs[] = {-100.0f, -1.0f, 0.0f, 30.0f, 90.0f, 170.0f, 270.0f};
  for (float x : xs)
    for (float y : ys)
      for (float z : zs) {
        Vector3 in{x, y, z};
        SCOPED_TRACE("Euler" + Str(in));
        Quaternion q = Quaternion::Euler(in);
        Vector3 e = q.EulerAngles();
        // An assertion rather than an expectation, so that a bad range ends the test at once
        // instead of filling the log from the rest of the grid.
        ASSERT_TRUE(InRange360(e)) << Str(e);
        EXPECT_TRUE(AnglesNear(e, in, 2e-3f));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-3f));
      }
}

TEST(EulerTest, ReadBackIsAlwaysTheSameRotationAndInRange) {
  // Arbitrary angles, X outside +-90 included: the triple may differ but the rotation may not.
  for (float x = -360.0f; x <= 360.0f; x += 37.5f)
    for (float y = -360.0f; y <= 360.0f; y += 41.0f)
      for (float z = -360.0f; z <= 360.0f; z += 53.0f) {
        Quaternion q = Quaternion::Euler(x, y, z);
        Vector3 e = q.EulerAngles();
        SCOPED_TRACE("Euler" + Str({x, y, z}) + " -> " + Str(e));
        ASSERT_TRUE(InRange360(e));
        // X is held to a quarter turn either side of level. Wrapped into 0 to 360, -90 to 90
        // becomes 0 to 90 and 270 to 360. The grid meets the edge itself: twelve steps of 37.5
        // from -360 land exactly on 90.
        EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-3f));
      }
}

TEST(EulerTest, TinyNegativeAnglesReadBackBelow360) {
  // Floats just below 360 are about 3e-5 apart, so adding 360 to -1e-7 or -1e-5 gives exactly 360,
  // which is outside the range. At -1e-3 the sum stays below it.
  for (float a : {-1e-7f, -1e-5f, -1e-3f}) {
    Vector3 e = Quaternion::Euler(a, a, a).EulerAngles();
    EXPECT_TRUE(InRange360(e)) << Str(e);
    // Either 0 or a value just under 360 is accepted here, as both are within the tolerance around
    // the circle.
    EXPECT_TRUE(AnglesNear(e, {a, a, a}, 1e-3f));
  }
}

TEST(EulerTest, GimbalCasesPutTheSharedTurnInY) {
  // At X = +-90 the Y and Z turns act about the same world axis; the read-back keeps Z at 0.
  struct Case {
    // At X = 90 the shared turn is Y - Z: 50 - 20 = 30, and 0 - 30 = -30, read as 330. At X = -90
    // it is Y + Z: 50 + 20 = 70. An X of 270 is the same pose as -90.
    Vector3 in, out;
  } cases[] = {
      {{90, 0, 0}, {90, 0, 0}},     {{90, 30, 0}, {90, 30, 0}},   {{90, 0, 30}, {90, 330, 0}},
      {{90, 50, 20}, {90, 30, 0}},  {{-90, 0, 30}, {270, 30, 0}}, {{-90, 50, 20}, {270, 70, 0}},
      {{270, 10, 0}, {270, 10, 0}}, {{-90, 0, 0}, {270, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Euler" + Str(c.in));
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 e = q.EulerAngles();
    EXPECT_TRUE(AnglesNear(e, c.out, 1e-2f));
    EXPECT_TRUE(InRange360(e)) << Str(e);
    // The triple differs from the input in the rows with a Z turn, so the rotation is compared as
    // well.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-2f));
  }
}

TEST(EulerTest, NearGimbalKeepsTheRotation) {
  // Just short of +-90 the decomposition is ill-conditioned; the read-back must still describe
  // the same rotation rather than dropping the Z turn.
  for (float x : {89.0f, 89.5f, 89.9f, 89.99f, 89.999f, -89.5f, -89.9f, -89.99f, -89.999f})
    for (float y : {0.0f, 20.0f, 250.0f})
      for (float z : {0.0f, 30.0f, 135.0f}) {
        SCOPED_TRACE("Euler" + Str({x, y, z}));
        Quaternion q = Quaternion::Euler(x, y, z);
        Vector3 e = q.EulerAngles();
        EXPECT_TRUE(InRange360(e)) << Str(e);
        // Only the rotation is compared, because this close to the pole small rounding can shift
        // degrees between Y and Z. The tolerance is tight enough that losing a Z turn of 30 would
        // fail.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.002f));
      }
}

// ---------------------------------------------------------------------------------------------
// Angles between vectors.

TEST(VectorAngleTest, UnsignedAngles) {
  // The height at which (1, t, 0) stands exactly 0.01 degrees off the X axis. The cosine of that
  // angle differs from 1 by about 1.5e-8, too little for a float to hold, so an angle taken from
  // the cosine alone would read 0.
  const float t = std::tan(0.01f * Mathf::Deg2Rad);
  struct Case {
    Vector3 a, b;
    float deg, tol;
  } cases[] = {
      {kRight, kUp, 90, 1e-4f},
      {kRight, kLeft, 180, 1e-4f},
      {kRight, {1, 1, 0}, 45, 1e-4f},
      {{2, 0, 0}, {0, 0, 7}, 90, 1e-4f},
      {{1, 2, 3}, {1, 2, 3}, 0, 1e-4f},
      {kRight, {0, 0, 0}, 0, 0},
      // Small and nearly opposite angles keep their precision.
      {kRight, {1, t, 0}, 0.01f, 2e-4f},
      {kRight, {-1, t, 0}, 179.99f, 2e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.a) + " to " + Str(c.b));
    EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.deg, c.tol);
    // The unsigned angle must not depend on the order of its arguments.
    EXPECT_NEAR(Vector3::Angle(c.b, c.a), c.deg, c.tol);
  }
}

TEST(SignedAngleTest, FromWorldForwardAboutWorldRightIsPositiveBelowTheHorizontal) {
  // The guide arrows' pitch: positive when the direction points down the track, negative when up.
  struct Case {
    // The sign follows the cross product of forward and the direction, measured along the axis.
    // For (0, -1, 1) that product is (1, 0, 0), which points along right, so the angle is +45.
    // Length has no effect: (0, -3, 3) gives the same.
    Vector3 dir;
    float deg;
  } cases[] = {
      {{0, -1, 1}, 45},   {{0, 1, 1}, -45},  {{0, -3, 3}, 45},  {{0, -1, 0}, 90},   {{0, 1, 0}, -90},
      {{0, 0, 1}, 0},     {{0, 0, 5}, 0},    {{0, -1, -1}, 135}, {{0, 1, -1}, -135},
      {{0, 0, -1}, 180},  // no cross product: the sign rule gives +
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.dir));
    EXPECT_NEAR(Vector3::SignedAngle(kFwd, c.dir, kRight), c.deg, 1e-4f);
  }
}

TEST(SignedAngleTest, SwingBarAngles) {
  // b = hip - bar pivot.
  struct Case {
    // One direction is measured from three starting axes, which checks both the size and the sign.
    // Take (0, -1, 1): it lies 135 degrees from up, and up crossed with it points right, against
    // the left axis, giving -135. From forward about right it is +45, and from down about right
    // -45.
    Vector3 b;
    float fromUpAboutLeft;     // negative exactly when the hip is ahead of the pivot
    float fromForwardAboutRight;  // 0 level ahead, +90 below, -90 above, 180 behind
    float fromDownAboutRight;  // positive rotation about X turns down towards back
  } cases[] = {
      {{0, 0, 1}, -90, 0, -90},   {{0, -1, 0}, 180, 90, 0},   {{0, 1, 0}, 0, -90, 180},
      {{0, 0, -1}, 90, 180, 90},  {{0, -1, 1}, -135, 45, -45}, {{0, 1, 1}, -45, -45, -135},
      {{0, -1, -1}, 135, 135, 45}, {{0, 0.6f, -0.6f}, 45, -135, 135},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.b));
    EXPECT_NEAR(Vector3::SignedAngle(kUp, c.b, kLeft), c.fromUpAboutLeft, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(kFwd, c.b, kRight), c.fromForwardAboutRight, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(kDown, c.b, kRight), c.fromDownAboutRight, 1e-4f);
  }
}

TEST(SignedAngleTest, MatchesTheRotationThatClosesIt) {
  // Turning `from` by SignedAngle(from, to, axis) about axis lands on `to` (the hands-alignment rule
  // relies on this), and a rotation by a about axis measures back as a.
  const Vector3 froms[] = {kFwd, kDown, kUp, {0, 0.3f, -2}};
  // The axes are perpendicular to each of the vectors above, which have no X part. With a part
  // along the axis, the angle between start and end would be smaller than the turn that was made.
  const Vector3 axes[] = {kRight, kLeft};
  for (const Vector3& from : froms)
    for (const Vector3& axis : axes)
      for (float a : {-179.0f, -135.0f, -90.0f, -40.0f, -4.0f, 0.0f, 4.0f, 65.0f, 90.0f, 179.0f}) {
        SCOPED_TRACE(Str(from) + " about " + Str(axis) + " by " + std::to_string(a));
        // The angles stop at 179 because at a half turn the cross product vanishes and +180 cannot
        // be told from -180.
        Vector3 to = Quaternion::AngleAxis(a, axis) * from;
        float s = Vector3::SignedAngle(from, to, axis);
        EXPECT_NEAR(s, a, 1e-3f);
        // The looser tolerance leaves room for the error in the measured angle and for the start
        // vector that is about 2 long.
        EXPECT_TRUE(VecNear(Quaternion::AngleAxis(s, axis) * from, to, 1e-4f));
      }
}

// ---------------------------------------------------------------------------------------------
// Quaternion builders.

TEST(QuaternionTest, AngleAxis) {
  EXPECT_TRUE(VecNear(Quaternion::AngleAxis(90, kUp) * kFwd, kRight));
  EXPECT_TRUE(VecNear(Quaternion::AngleAxis(90, {0, 5, 0}) * kFwd, kRight));  // axis length ignored
  EXPECT_TRUE(VecNear(Quaternion::AngleAxis(90, kRight) * kUp, kFwd));
  EXPECT_TRUE(VecNear(Quaternion::AngleAxis(-90, kRight) * kFwd, kUp));
  // A third of a turn about the diagonal moves the axes round in a cycle: X to Y, Y to Z, Z to X.
  EXPECT_TRUE(VecNear(Quaternion::AngleAxis(120, {1, 1, 1}) * kRight, kUp));
  // An axis of zero length gives no turn, instead of a division by zero. The comparison is exact.
  EXPECT_EQ(Quaternion::AngleAxis(45, {0, 0, 0}), Quaternion::Identity());
  // This axis has length 13, so a unit result shows that its length was taken out.
  EXPECT_TRUE(IsUnit(Quaternion::AngleAxis(33, {3, -4, 12})));

  for (float a : {10.0f, 90.0f, 179.0f}) {
    // Normalized here because the axis read back has length 1. Angles between 0 and 180 are used,
    // as a turn of -a about the opposite axis would be the same rotation.
    Vector3 axis = Vector3{1, -2, 0.5f}.Normalized();
    float angle;
    Vector3 back;
    Quaternion::AngleAxis(a, axis).ToAngleAxis(angle, back);
    EXPECT_NEAR(angle, a, 1e-3f);
    EXPECT_TRUE(VecNear(back, axis, 1e-4f));
  }
}

TEST(QuaternionTest, FromToRotationTurnsFromOntoTo) {
  // The last pair is opposite except for 1e-8 in X. Its cross product is almost nothing, so it is
  // a poor source for an axis, yet the result must still be a proper rotation.
  struct Case {
    Vector3 from, to;
  } cases[] = {
      {kFwd, kRight},   {kFwd, kUp},       {kUp, {1, 1, 0}},       {{1, 2, 3}, {-3, 0.5f, 2}}, {kFwd, {0, 0, 4}},
      // Opposite vectors: any half turn about a perpendicular axis will do.
      {kFwd, kBack},    {kUp, kDown},      {kRight, kLeft},        {{1, 2, 3}, {-2, -4, -6}},
      {{0, 0, 1}, {1e-8f, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.from) + " -> " + Str(c.to));
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(IsUnit(q));
    // A rotation keeps lengths, so both sides are normalized before they are compared.
    EXPECT_TRUE(VecNear(q * c.from.Normalized(), c.to.Normalized(), 1e-4f));
    // The shortest such rotation: turned by exactly the angle between them.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 1e-2f);
  }
  // No direction to start from means no turn.
  EXPECT_EQ(Quaternion::FromToRotation({0, 0, 0}, kUp), Quaternion::Identity());
  // The shortest rotation leaves the common perpendicular alone.
  EXPECT_TRUE(VecNear(Quaternion::FromToRotation(kFwd, kDown) * kRight, kRight));
}

TEST(QuaternionTest, LookRotationKeepsForwardAndUp) {
  struct Case {
    Vector3 forward, up;
  } cases[] = {
      {kFwd, kUp},        {kRight, kUp},           {kBack, kUp},      {{1, -1, 2}, kUp},
      {{0, -1, 1}, kUp},  {kFwd, kRight},          {{3, 4, 0}, {0, 0, 2}}, {{0.2f, 0.1f, -1}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Str(c.forward) + " up " + Str(c.up));
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(IsUnit(q));
    Vector3 f = c.forward.Normalized();
    // Forward is met exactly, whatever up was given; up only settles the roll about it.
    EXPECT_TRUE(VecNear(q * kFwd, f, 1e-5f));
    // Up is the given up made perpendicular to forward; right completes a right-handed frame.
    Vector3 expectedUp = Vector3::ProjectOnPlane(c.up, f).Normalized();
    // For forward (0, -1, 1) and up (0, 1, 0), removing the part of up along forward leaves (0,
    // 0.5, 0.5), so the expected up is (0, 0.707, 0.707).
    EXPECT_TRUE(VecNear(q * kUp, expectedUp, 1e-5f));
    EXPECT_TRUE(VecNear(q * kRight, Vector3::Cross(expectedUp, f), 1e-5f));
  }
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(kFwd), Quaternion::Identity(), 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(kRight), Quaternion::Euler(0, 90, 0), 1e-3f));
  // One down for one ahead is a pitch of +45, since positive X turns forward towards down.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, -1, 1}), Quaternion::Euler(45, 0, 0), 1e-3f));
}

TEST(QuaternionTest, LookRotationWithUpAlongForwardTurnsTheShortestWay) {
  // No usable up: forward still lands on the direction, with no roll thrown in.
  for (Vector3 f : {kUp, kDown, Vector3{0, 7, 0}, kFwd, kBack}) {
    SCOPED_TRACE(Str(f));
    // Picks the up that lies along f: world up for the vertical directions and forward for the two
    // level ones. Made perpendicular to f it would have no length, so it cannot settle the roll.
    Quaternion q = Quaternion::LookRotation(f, f.y != 0 ? kUp : kFwd);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(VecNear(q * kFwd, f.Normalized(), 1e-5f));
  }
  // Straight down: a pitch of 90 degrees, right stays right.
  Quaternion down = Quaternion::LookRotation(kDown, kUp);
  EXPECT_TRUE(SameRotation(down, Quaternion::Euler(90, 0, 0), 1e-3f));
  Quaternion up = Quaternion::LookRotation(kUp, kUp);
  EXPECT_TRUE(SameRotation(up, Quaternion::Euler(-90, 0, 0), 1e-3f));
  // A zero direction gives no turn.
  EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
}

TEST(QuaternionTest, Inverse) {
  // The third quaternion has a squared length of 14.25. Its product with its inverse is checked as
  // a rotation, so scale does not matter there.
  const Quaternion qs[] = {Quaternion::Euler(10, 20, 30), Quaternion::Euler(-80, 200, 5), {0.5f, -1, 2, 3}};
  for (const Quaternion& q : qs) {
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity(), 1e-3f));
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity(), 1e-3f));
    Vector3 v{1, -2, 3};
    // Vectors are turned with the unit form, so that no scaling enters the round trip.
    Quaternion u = Quaternion::Normalize(q);
    EXPECT_TRUE(VecNear(Quaternion::Inverse(u) * (u * v), v, 1e-5f));
  }
  // Composition applies the right-hand rotation first.
  Quaternion yaw = Quaternion::AngleAxis(90, kUp), pitch = Quaternion::AngleAxis(90, kRight);
  EXPECT_TRUE(VecNear((yaw * pitch) * kFwd, yaw * (pitch * kFwd)));
  // The order shows here: pitch takes forward to down, and yaw leaves down alone. Yaw first would
  // take forward to right, which pitch leaves alone.
  EXPECT_TRUE(VecNear((yaw * pitch) * kFwd, kDown));
}

TEST(QuaternionTest, SlerpAndLerpEndpointsAndTheShortestWay) {
  using Interp = Quaternion (*)(const Quaternion&, const Quaternion&, float);
  // Slerp and Lerp have the same signature, so one loop over function pointers puts both through
  // the same checks. Halfway between two rotations a normalized blend and a true arc meet by
  // symmetry, which is why the midpoint checks hold for both.
  struct Named {
    const char* name;
    Interp f;
  } interps[] = {{"Slerp", &Quaternion::Slerp}, {"Lerp", &Quaternion::Lerp}};
  const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 100, 5);
  // All four components negated: the same rotation, but on the far side of the quaternion sphere.
  // Blending towards it without a sign check would take the long way.
  const Quaternion minusB{-b.x, -b.y, -b.z, -b.w};
  for (const Named& n : interps) {
    SCOPED_TRACE(n.name);
    EXPECT_TRUE(SameRotation(n.f(a, b, 0), a, 1e-3f));
    EXPECT_TRUE(SameRotation(n.f(a, b, 1), b, 1e-3f));
    EXPECT_TRUE(SameRotation(n.f(a, b, -1), a, 1e-3f));  // t is clamped
    EXPECT_TRUE(SameRotation(n.f(a, b, 2), b, 1e-3f));
    // A plain blend of components falls inside the unit sphere, so the result has to be
    // normalized.
    EXPECT_TRUE(IsUnit(n.f(a, b, 0.3f)));
    // Midway between no turn and a quarter turn is an eighth turn.
    EXPECT_TRUE(SameRotation(n.f(Quaternion::Identity(), Quaternion::AngleAxis(90, kUp), 0.5f),
                             Quaternion::AngleAxis(45, kUp), 1e-3f));
    // 270 degrees one way is 90 the other: go the short way.
    EXPECT_TRUE(SameRotation(n.f(Quaternion::Identity(), Quaternion::AngleAxis(270, kUp), 0.5f),
                             Quaternion::AngleAxis(-45, kUp), 1e-3f));
    // -b is the same rotation as b; the path must not change.
    EXPECT_TRUE(SameRotation(n.f(a, minusB, 0.5f), n.f(a, b, 0.5f), 1e-3f));
  }
  // Slerp moves at constant angular speed.
  Quaternion q = Quaternion::AngleAxis(160, kRight);
  // A quarter of the way along 160 degrees must be 40. A wide angle is used because uneven speed
  // would show most clearly there.
  for (float t : {0.1f, 0.25f, 0.7f})
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Slerp(Quaternion::Identity(), q, t)), 160 * t,
                0.05f);
}

TEST(QuaternionTest, RotateTowards) {
  // The last argument is a step in degrees: 30 of the 90 are turned, while 500 stops at the target
  // and does not overshoot.
  const Quaternion from = Quaternion::Identity(), to = Quaternion::AngleAxis(90, kUp);
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::AngleAxis(30, kUp), 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 90), to, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 500), to, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 0), from, 1e-3f));
  // With nothing left to turn, the fraction step / angle would divide by zero; the result must
  // still be the target.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 10), to, 1e-3f));
  // 350 degrees about Z is measured the short way round, as 10.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 0, 350)), 10, 1e-2f);
}

// ---------------------------------------------------------------------------------------------
// Scalar helpers.

TEST(MathfTest, LerpFamily) {
  // InverseLerp also works with the ends swapped: (3 - 6) / (2 - 6) = 0.75. With equal ends it
  // gives 0 where the division would be by zero. MoveTowards steps by at most its third argument
  // in either direction, so from 9 it stops at 10, not 12.
  struct Case {
    float got, want;
  } cases[] = {
      {Mathf::Lerp(2, 6, 0.25f), 3},       {Mathf::Lerp(2, 6, -1), 2},           {Mathf::Lerp(2, 6, 3), 6},
      {Mathf::LerpUnclamped(2, 6, 2), 10}, {Mathf::InverseLerp(2, 6, 3), 0.25f}, {Mathf::InverseLerp(6, 2, 3), 0.75f},
      {Mathf::InverseLerp(2, 6, 10), 1},   {Mathf::InverseLerp(2, 6, -10), 0},   {Mathf::InverseLerp(4, 4, 4), 0},
      {Mathf::InverseLerp(4, 4, 9), 0},    {Mathf::Clamp01(-0.5f), 0},           {Mathf::Clamp01(0.5f), 0.5f},
      {Mathf::Clamp01(1.5f), 1},           {Mathf::MoveTowards(0, 10, 3), 3},    {Mathf::MoveTowards(0, -10, 3), -3},
      {Mathf::MoveTowards(9, 10, 3), 10},  {Mathf::MoveTowards(5, 5, 1), 5},
  };
  // The calls are evaluated while the table is built, so a failure can name only the row.
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) EXPECT_FLOAT_EQ(cases[i].got, cases[i].want) << "row " << i;
}

TEST(MathfTest, RepeatAndPingPong) {
  // Repeat wraps at the length, while PingPong climbs to it and comes back, with a period of twice
  // the length. At 370 over 360 Repeat gives 10 and PingPong 720 - 370 = 350. At -10 Repeat gives
  // 350, and PingPong wraps to 710 and returns 10. At exactly the length Repeat is back at 0 while
  // PingPong is at its peak.
  struct Case {
    float t, length, repeat, pingPong;
  } cases[] = {
      {0, 2, 0, 0},     {1, 2, 1, 1},       {2, 2, 0, 2},     {3, 2, 1, 1},       {4, 2, 0, 0},
      {5, 2, 1, 1},     {-1, 2, 1, 1},      {-3, 2, 1, 1},    {0.5f, 2, 0.5f, 0.5f}, {370, 360, 10, 350},
      {-10, 360, 350, 10}, {720, 360, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("t=" + std::to_string(c.t) + " length=" + std::to_string(c.length));
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-4f);
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-4f);
  }
  // Wrapped results stay strictly below the length, even when rounding would reach it.
  for (float t : {-1e-7f, -1e-6f, -1e-3f}) {
    float r = Mathf::Repeat(t, 360.0f);
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f) << t;
  }
  // An empty travel (equal ends) stays at the start instead of turning into NaN.
  EXPECT_EQ(Mathf::PingPong(3.0f, 0.0f), 0.0f);
  EXPECT_EQ(Mathf::Repeat(3.0f, 0.0f), 0.0f);
}

TEST(MathfTest, DeltaAngle) {
  // The answer is the signed short way from the first angle to the second. A half turn is reported
  // as +180: 540 reduces to 180, whereas 181 becomes -179. From 0 to -190 the short way is +170.
  struct Case {
    float from, to, want;
  } cases[] = {
      {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 540, 180}, {0, -190, 170},
      {90, 90, 0},    {0, 720, 0},   {-45, 45, 90}, {0, 181, -179},
  };
  for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.want, 1e-4f) << c.from << " -> " << c.to;
}

TEST(MathfTest, RoundToIntTakesHalvesToEven) {
  // Rounding halves away from zero, as std::round does, would turn 2.5 into 3 and -2.5 into -3;
  // the even neighbour is wanted instead.
  struct Case {
    float v;
    int want;
  } cases[] = {
      {2.5f, 2},  {3.5f, 4},  {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2}, {-0.5f, 0},
      {2.4f, 2},  {2.6f, 3},  {-2.6f, -3}, {0, 0},      {7, 7},    {-7.49f, -7},
  };
  for (const Case& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.v), c.want) << c.v;
}

// ---------------------------------------------------------------------------------------------
// Bounds, colours, matrices.

TEST(BoundsTest, EncapsulatePointsAndBoxes) {
  // The arguments are centre and size, so this box is a single point at (1, 1, 1).
  Bounds b({1, 1, 1}, {0, 0, 0});
  b.Encapsulate(Vector3{3, -1, 2});
  EXPECT_TRUE(VecNear(b.Min(), {1, -1, 1}));
  EXPECT_TRUE(VecNear(b.Max(), {3, 1, 2}));
  // The centre moves to the middle of the new extent: (1 + 3) / 2 = 2, (-1 + 1) / 2 = 0 and (1 +
  // 2) / 2 = 1.5.
  EXPECT_TRUE(VecNear(b.center, {2, 0, 1.5f}));
  b.Encapsulate(Vector3{2, 0, 1.5f});  // inside: no change
  EXPECT_TRUE(VecNear(b.Min(), {1, -1, 1}));
  EXPECT_TRUE(VecNear(b.Max(), {3, 1, 2}));

  Bounds box({0, 0, 0}, {2, 2, 2});
  // The added box spans 4 to 6, -2 to 2 and -1 to 1, and the first one -1 to 1 on each axis. The
  // union therefore runs from (-1, -2, -1) to (6, 2, 1).
  box.Encapsulate(Bounds({5, 0, 0}, {2, 4, 2}));
  EXPECT_TRUE(VecNear(box.Min(), {-1, -2, -1}));
  EXPECT_TRUE(VecNear(box.Max(), {6, 2, 1}));
  EXPECT_TRUE(VecNear(box.Size(), {7, 4, 2}));
  Bounds before = box;
  box.Encapsulate(Bounds({1, 0, 0}, {1, 1, 1}));  // contained box
  EXPECT_TRUE(VecNear(box.Min(), before.Min()));
  EXPECT_TRUE(VecNear(box.Max(), before.Max()));
  // The faces belong to the box: its own maximum corner counts as inside.
  EXPECT_TRUE(box.Contains({6, 2, 1}));
  EXPECT_FALSE(box.Contains({6.01f, 0, 0}));
}

TEST(ColorTest, LerpClampsT) {
  Color a{0, 0.5f, 1, 1}, b{1, 0.5f, 0, 0};
  // Each channel is blended separately, alpha included: blue goes from 1 to 0, so a quarter of the
  // way is 0.75.
  Color mid = Color::Lerp(a, b, 0.25f);
  EXPECT_FLOAT_EQ(mid.r, 0.25f);
  EXPECT_FLOAT_EQ(mid.g, 0.5f);
  EXPECT_FLOAT_EQ(mid.b, 0.75f);
  EXPECT_FLOAT_EQ(mid.a, 0.75f);
  // Exact equality: with t clamped to an end, the colour is that end without rounding.
  EXPECT_EQ(Color::Lerp(a, b, -2), a);
  EXPECT_EQ(Color::Lerp(a, b, 5), b);
}

TEST(ColorTest, HexRoundTrip) {
  for (const char* hex : {"000000", "FFFFFF", "1A2B3C", "7F8081", "00FF7F", "FEDCBA"}) {
    Color c;
    ASSERT_TRUE(Color::FromHex(std::string("#") + hex, c)) << hex;
    EXPECT_EQ(c.ToHexRGB(), hex);
    // Six digits carry no alpha, so it is set to opaque.
    EXPECT_EQ(c.a, 1.0f);
    Color d;
    ASSERT_TRUE(Color::FromHex(hex, d));  // '#' optional
    EXPECT_EQ(c, d);
  }
  Color lower;
  ASSERT_TRUE(Color::FromHex("#1a2b3c", lower));
  // Lower case digits are read, but the text written is upper case.
  EXPECT_EQ(lower.ToHexRGB(), "1A2B3C");
  Color alpha;
  ASSERT_TRUE(Color::FromHex("#FF000080", alpha));
  EXPECT_FLOAT_EQ(alpha.r, 1.0f);
  // The last two digits are alpha: hex 80 is 128.
  EXPECT_FLOAT_EQ(alpha.a, 128.0f / 255.0f);
  EXPECT_EQ(Color(1.5f, -1.0f, 0.5f).ToHexRGB(), "FF0080");  // clamped; 127.5 rounds to even 128
  // 0.2 * 255 = 51, which is 33 in hex.
  EXPECT_EQ(Color(0, 1, 0.2f).ToHexRGB(), "00FF33");
}

TEST(ColorTest, FromHexRejectsMalformedText) {
  // Covers empty text, digit counts other than 6 and 8, and characters that are not hex digits.
  // The space and the minus sign sit in strings of the right length, so a length check alone would
  // let them through.
  for (const char* bad : {"", "#", "12345", "#1234567", "GG0000", "#12 456", "123456789", "#-12345"}) {
    // Unusual starting values make any write show, even of one channel before the bad digit is
    // reached.
    Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_FALSE(Color::FromHex(bad, c)) << '"' << bad << '"';
    EXPECT_EQ(c, Color(0.1f, 0.2f, 0.3f, 0.4f)) << "output touched for " << bad;
  }
}

TEST(Matrix4x4Test, TrsTimesInverseIsIdentity) {
  struct Case {
    Vector3 t;
    Quaternion r;
    Vector3 s;
  } cases[] = {
      {{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}},
      {{1, 2, 3}, Quaternion::Euler(30, 45, 60), {1, 1, 1}},
      {{-5, 0.5f, 10}, Quaternion::Euler(-80, 200, 5), {2, 0.5f, 3}},
      {{100, -40, 7}, Quaternion::AngleAxis(170, {1, 1, 0}), {0.01f, 0.01f, 0.01f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("t=" + Str(c.t) + " s=" + Str(c.s));
    Matrix4x4 m = Matrix4x4::TRS(c.t, c.r, c.s);
    // Both orders are checked, since matrix products depend on order. With uneven scale and a
    // rotation, the inverse must undo translation, rotation and scale in that sequence.
    for (const Matrix4x4& p : {m * m.Inverse(), m.Inverse() * m})
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(p(row, col), row == col ? 1.0f : 0.0f, 1e-4f) << row << "," << col;
    Vector3 point{0.3f, -7, 2};
    // The tolerance is wider because the inverse of the 0.01 scale multiplies by 100, and with it
    // the rounding error of coordinates near 100.
    EXPECT_TRUE(VecNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(point)), point, 1e-3f));
  }
}

TEST(Matrix4x4Test, MultiplyPointAppliesScaleThenRotationThenTranslation) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  EXPECT_TRUE(VecNear(m.MultiplyPoint(kFwd), {3, 2, 3}));   // (0,0,2) turned to (2,0,0), moved
  // Scale and rotation leave the origin where it is, so only the translation shows.
  EXPECT_TRUE(VecNear(m.MultiplyPoint({0, 0, 0}), {1, 2, 3}));
  EXPECT_TRUE(VecNear(m.MultiplyVector(kFwd), {2, 0, 0}));  // directions ignore the translation
  Matrix4x4 n = Matrix4x4::TRS({0, -1, 0}, Quaternion::Euler(90, 0, 0), {1, 3, 1});
  Vector3 p{0.5f, 1, -2};
  // The right-hand matrix acts first. Under n, p is scaled to (0.5, 3, -2), turned to (0.5, 2, 3)
  // and moved to (0.5, 1, 3). Under m that becomes (1, 2, 6), then (6, 2, -1), then (7, 4, 2).
  EXPECT_TRUE(VecNear((m * n).MultiplyPoint(p), m.MultiplyPoint(n.MultiplyPoint(p)), 1e-4f));
  // Rotation part agrees with the quaternion.
  Quaternion q = Quaternion::Euler(-20, 75, 140);
  // With unit scale, and MultiplyVector leaving out the translation, only the rotation part is
  // compared.
  EXPECT_TRUE(VecNear(Matrix4x4::TRS({}, q, {1, 1, 1}).MultiplyVector(p), q * p, 1e-5f));
}
