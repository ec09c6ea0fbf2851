// The zipline: the ride's plan for long and short cables, the ride itself with a real cheerleader
// (per physics step, the release at the exit angle), and the handle left at the far end.
#include <cmath>

#include "HoldFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "track/SwingBar.h"
#include "track/Zipline.h"

using engine::Vector3;

TEST(ZiplinePlan, RideTimingsForALongAndAShortCable) {
  struct Case {
    const char* what;
    float cable;
    float totalDist, totalTime, speed, swingEndDist, inSwingTime;
  };
  const Case cases[] = {
      {"five units", 5.0f, 3.7f, 3.7f / 3.5f, 3.5f, 3.35f, 3.7f / 3.5f * 3.35f / 3.7f},
      {"short: at least a quarter second", 1.8f, 0.5f, 0.25f, 2.0f, 0.15f, 0.25f * 0.15f / 0.5f},
  };
  for (const Case& c : cases) {
    const Zipline::RidePlan p = Zipline::PlanRide(c.cable, 0.65f, 0.65f, 1.0f, 3.5f);
    EXPECT_NEAR(p.totalDist, c.totalDist, 1e-5f) << c.what;
    EXPECT_NEAR(p.totalTime, c.totalTime, 1e-5f) << c.what;
    EXPECT_NEAR(p.speed, c.speed, 1e-5f) << c.what;
    EXPECT_NEAR(p.swingEndDist, c.swingEndDist, 1e-5f) << c.what;
    EXPECT_NEAR(p.inSwingTime, c.inSwingTime, 1e-5f) << c.what;
  }
  // Five units: about 1.057 s of ride, the entry swing done at about 0.957 s.
  const Zipline::RidePlan five = Zipline::PlanRide(5, 0.65f, 0.65f, 1, 3.5f);
  EXPECT_NEAR(five.totalTime, 1.057f, 1e-3f);
  EXPECT_NEAR(five.inSwingTime, 0.957f, 1e-3f);
}

TEST(ZiplinePlan, TheBodyReachesStraightDownAsTheExitSwingBeginsAndTheExitAngleAtTheEnd) {
  const Zipline::RidePlan plan = Zipline::PlanRide(5, 0.65f, 0.65f, 1, 3.5f);
  Zipline::RideState s;
  s.angle = 35;
  const float dt = 0.02f;
  int steps = 0;
  bool release = false;
  float angleAtSwingStart = 1000;
  while (!release && steps < 200) {
    Zipline::StepAngles(plan, 35, -60, s, release);
    if (s.exitSwingStarted && angleAtSwingStart > 999) angleAtSwingStart = s.preSwingAngle;
    if (!release) {
      s.time += dt;
      s.distance += dt * plan.speed;
      ++steps;
    }
  }
  ASSERT_TRUE(release);
  EXPECT_NEAR(angleAtSwingStart, 0.0f, 35.0f * dt / plan.inSwingTime + 1e-3f);
  EXPECT_FLOAT_EQ(s.angle, -60.0f);
  // Released on the first step at which the ride distance has reached its end.
  EXPECT_EQ(steps, static_cast<int>(std::ceil(plan.totalDist / (plan.speed * dt) - 1e-4f)));
}

namespace {

class ZiplineTest : public HoldTest {
 protected:
  // A zipline at the origin and a cheerleader grabbing its handle from below.
  void Grab() {
    z = Make<Zipline>("Zipline");
    cheer = FlyerAt(z->barCenter->Position() + Vector3(0, -1.0f, -0.3f));
    Touch(cheer, PartName::RightHand, z);
  }
  Zipline* z = nullptr;
  Cheerleader* cheer = nullptr;
};

}  // namespace

TEST_F(ZiplineTest, OnlyHandsGrabTheHandle) {
  Zipline* zz = Make<Zipline>("Zipline");
  Cheerleader* c = SpawnFlying();
  for (PartName p : {PartName::LeftHand, PartName::Head, PartName::LeftFoot, PartName::Spine}) {
    const bool arm = PartNameUtils::Type(p) == PartType::Arms;
    EXPECT_EQ(zz->SkipCollisionFrom(Part(c, p)), !arm) << PartNameUtils::ToString(p);
    EXPECT_EQ(zz->AllowJumpInFrom(Part(c, p)), arm) << PartNameUtils::ToString(p);
  }
  EXPECT_EQ(Zipline::HintFor(PartType::Legs, true)->text, "Grab the handle with your hands");
}

TEST_F(ZiplineTest, TheRideCarriesHerStepByStepAndLetsHerGoAtTheFarEnd) {
  Grab();
  const Vector3 a = z->leg1LineLoc->Position(), b = z->leg2LineLoc->Position();
  const Zipline::RidePlan plan = Zipline::PlanRide((b - a).Magnitude(), z->startDistance, z->endDistance,
                                                   z->endSwingDistance, z->slideSpeed);
  const unsigned long long firstStep = eng->FixedStepCount();
  const int jumps = cheer->rig->flipJumped;
  float lastBarZ = z->bar->Position().z;
  int frames = 0;
  while (z->travelRoutine.IsRunning() && frames < 300) {
    Step();
    ++frames;
    EXPECT_GE(z->bar->Position().z, lastBarZ) << "the handle only goes forward";
    lastBarZ = z->bar->Position().z;
    if (z->travelRoutine.IsRunning() && frames > 12) {
      EXPECT_NEAR((cheer->rig->HipBody()->Position() - z->barCenter->Position()).Magnitude(), SwingBar::TargetDistance(),
                  1e-3f)
          << "she hangs at an arm's and body's length";
    }
  }
  const auto steps = static_cast<int>(eng->FixedStepCount() - firstStep);
  // The ride takes its planned time plus one step (frames of 1/60 s end up to a step later).
  EXPECT_GE(steps, static_cast<int>(std::ceil(plan.totalTime / 0.02f - 1e-3f)));
  EXPECT_LE(steps, static_cast<int>(std::ceil(plan.totalTime / 0.02f)) + 2);
  EXPECT_EQ(cheer->rig->flipJumped, jumps + 1) << "the release launches the next flip jump";
  EXPECT_FALSE(cheer->rig->HipBody()->IsKinematic());
  const Vector3 farEnd = b - (b - a).Normalized() * z->endDistance;
  EXPECT_LT((z->bar->Position() - farEnd).Magnitude(), 1e-4f);

  // Nothing brings the handle back: the next cheerleader is aimed at the far end.
  z->OnNewCheer();
  EXPECT_LT((z->bar->Position() - farEnd).Magnitude(), 1e-4f);
  // ... plumb below its grip, whatever the cable's slope.
  const Vector3 below = z->barCenter->Position() - z->JumpIn();
  EXPECT_NEAR(below.x, 0.0f, 1e-5f);
  EXPECT_NEAR(below.z, 0.0f, 1e-5f);
  EXPECT_GT(below.y, 1.0f);
}
