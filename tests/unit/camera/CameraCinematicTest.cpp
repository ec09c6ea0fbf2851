// The cinematic framing: blended in and out by the track's triggers over one second of real time.
#include "CameraFixture.h"
#include "corvane/TimeManager.h"
#include "engine/anim/Tweens.h"
#include "engine/render/Camera.h"
#include "track/VideoAdsTrigger.h"

using engine::Vector3;
using Type = VideoAdsTrigger::Type;

namespace {
// Goes through the same static event the camera listens to, so the tests cover its subscription as
// well as the blend.
void Fire(Type t) { VideoAdsTrigger::OnTriggered().Invoke(t, nullptr); }
}  // namespace

// Every test on this fixture runs with a time scale of 0, so a blend driven by game time would
// never move and the tests would fail.
class CameraCinematicTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    camera = MakeRig();
    // The game stands still: the blend must not care.
    Corvane::TimeManager::Change(0.0f, -1.0f, false, true, "test_pause");
    Step();
    ASSERT_FLOAT_EQ(engine::Engine::Current().TimeScale(), 0.0f);
  }
  // Steps until `seconds` of real time have passed since the call.
  void StepReal(float seconds) {
    // Time advances in whole steps. The small margin keeps rounding in the summed step times from
    // costing one step more than asked.
    const double until = eng->RealTime() + seconds - 1e-6;
    while (eng->RealTime() < until) Step();
  }
  CameraController* camera = nullptr;
};

TEST_F(CameraCinematicTest, BlendsInOverOneSecondOfRealTimeAndOutAgain) {
  Fire(Type::CinematicIn);
  EXPECT_TRUE(camera->isCinematic);
  // Firing only sets the flag; the ratio starts to move with the steps that follow.
  EXPECT_FLOAT_EQ(camera->cinematicRatio, 0.0f);
  StepReal(0.5f);
  const float half = camera->cinematicRatio;
  // The bounds are wide because the test fixes the length of the blend and not its easing curve.
  EXPECT_GT(half, 0.2f);
  EXPECT_LT(half, 0.95f);
  // 0.5 + 0.45 = 0.95 s is just short of the end, and the next 0.1 s takes it past one second.
  StepReal(0.45f);
  EXPECT_LT(camera->cinematicRatio, 1.0f);
  StepReal(0.1f);
  EXPECT_FLOAT_EQ(camera->cinematicRatio, 1.0f);

  Fire(Type::CinematicOut);
  StepReal(0.5f);
  EXPECT_TRUE(camera->isCinematic);  // still blending out
  EXPECT_GT(camera->cinematicRatio, 0.05f);
  EXPECT_LT(camera->cinematicRatio, 0.8f);
  StepReal(0.55f);
  // The flag stays set for the whole way out and drops only when the blend is done, here after 0.5
  // + 0.55 = 1.05 s.
  EXPECT_FALSE(camera->isCinematic);
  EXPECT_FLOAT_EQ(camera->cinematicRatio, 0.0f);
  EXPECT_FALSE(engine::Tweens::IsTweening(camera->CinematicId()));
}

TEST_F(CameraCinematicTest, SecondCinematicInWhileActiveDoesNothing) {
  Fire(Type::CinematicIn);
  StepReal(0.5f);
  const float before = camera->cinematicRatio;
  Fire(Type::CinematicIn);
  EXPECT_FLOAT_EQ(camera->cinematicRatio, before);  // not restarted from 0
  // This makes 1.05 s since the first trigger but only 0.55 s since the second, so a restarted
  // blend would still be below 1 here.
  StepReal(0.55f);
  EXPECT_FLOAT_EQ(camera->cinematicRatio, 1.0f);    // and still done one second after the first
  Fire(Type::CinematicIn);
  Step(10);
  EXPECT_FLOAT_EQ(camera->cinematicRatio, 1.0f);
  EXPECT_TRUE(camera->isCinematic);
}

TEST_F(CameraCinematicTest, CinematicOutWithoutActiveCinematicAndOtherTypesDoNothing) {
  // The three types share one camera, so each has to leave it idle for the next.
  for (Type t : {Type::CinematicOut, Type::None, Type::UFO}) {
    SCOPED_TRACE(static_cast<int>(t));
    Fire(t);
    EXPECT_FALSE(camera->isCinematic);
    EXPECT_FLOAT_EQ(camera->cinematicRatio, 0.0f);
    EXPECT_FALSE(engine::Tweens::IsTweening(camera->CinematicId()));
  }
}

TEST_F(CameraCinematicTest, EarlyOutBlendsDownFromWhereTheInHadGot) {
  Fire(Type::CinematicIn);
  StepReal(0.3f);
  const float reached = camera->cinematicRatio;
  ASSERT_GT(reached, 0.0f);
  Fire(Type::CinematicOut);
  Step();
  // One step after the turn the ratio must lie between 80% and 100% of what was reached: a way out
  // that began at 1 would be above that, one that dropped straight to 0 below it.
  EXPECT_LE(camera->cinematicRatio, reached);
  EXPECT_GT(camera->cinematicRatio, reached * 0.8f);
  StepReal(1.05f);
  EXPECT_FALSE(camera->isCinematic);
  EXPECT_FLOAT_EQ(camera->cinematicRatio, 0.0f);
}

TEST_F(CameraCinematicTest, FullBlendIsTheCinematicFramingAndUseCinematicOffIgnoresIt) {
  Fire(Type::CinematicIn);
  StepReal(1.05f);
  ASSERT_FLOAT_EQ(camera->cinematicRatio, 1.0f);
  const Vector3 at(0, 1, 20);
  camera->Follow(at, Vector3::Forward(), true);
  // The cinematic offset is turned about the up axis by the cinematic orientation before it is
  // added to the followed point.
  const Vector3 expected =
      at + engine::Quaternion::AngleAxis(camera->cinematicOrientation, Vector3::Up()) * camera->cinematicOffset;
  ExpectNear(camera->camRoot->Position(), expected);
  EXPECT_FLOAT_EQ(camera->cam->fieldOfView, camera->cinematicFOV);
  EXPECT_NEAR(camera->camRoot->EulerAngles().x, camera->cinematicAngle, 1e-3f);
  // Yaw is compared as an angle difference because equal directions can differ by a full turn in
  // their numbers.
  EXPECT_NEAR(AngleDiff(camera->camRoot->EulerAngles().y, camera->cinematicOrientation), 0.0f, 1e-3f);

  camera->UseCinematic = false;
  // The switch acts through the CinematicRatio() accessor, so the normal framing returns at once,
  // without a blend out.
  EXPECT_FLOAT_EQ(camera->CinematicRatio(), 0.0f);
  camera->Follow(at, Vector3::Forward(), true);
  ExpectNear(camera->camRoot->Position(), at + camera->offset);
  EXPECT_FLOAT_EQ(camera->cam->fieldOfView, camera->fov);
}

TEST_F(CameraCinematicTest, HalfBlendMixesFramingsByTheRatio) {
  // Setting the fields directly gives an exact ratio with no tween running, so at 0.5 each value
  // must be the plain mean of the two framings.
  camera->isCinematic = true;
  camera->cinematicRatio = 0.5f;
  const CameraController::Framing f = camera->ComputeFraming(0.0f, false);
  EXPECT_FLOAT_EQ(f.fov, (camera->fov + camera->cinematicFOV) * 0.5f);
  EXPECT_FLOAT_EQ(f.pitch, (camera->angle + camera->cinematicAngle) * 0.5f);
  EXPECT_FLOAT_EQ(f.yaw, (camera->orientation + camera->cinematicOrientation) * 0.5f);
  ExpectNear(f.offset, (camera->offset + camera->cinematicOffset) * 0.5f, 1e-5f);
  // A ratio past the end is clamped.
  camera->cinematicRatio = 1.5f;
  ExpectNear(camera->ComputeFraming(0.0f, false).offset, camera->cinematicOffset, 1e-5f);
}

TEST_F(CameraCinematicTest, ClearCinematicEndsABlendAtOnce) {
  Fire(Type::CinematicIn);
  StepReal(0.4f);
  camera->ClearCinematic();
  EXPECT_FALSE(camera->isCinematic);
  EXPECT_FLOAT_EQ(camera->cinematicRatio, 0.0f);
  // Longer than the 0.6 s the blend had left, so a tween that was still alive would have shown
  // itself by now.
  StepReal(1.0f);
  EXPECT_FLOAT_EQ(camera->cinematicRatio, 0.0f);  // the stopped blend does not come back
  Fire(Type::CinematicIn);                         // and a new level's trigger works again
  EXPECT_TRUE(camera->isCinematic);
}

// Uses the base fixture because the listeners must be counted before a rig exists. The counts are
// relative, so other listeners do not matter.
TEST_F(CameraTest, ListensToTheTriggersFromCreationUntilDestruction) {
  const size_t before = VideoAdsTrigger::OnTriggered().Count();
  CameraController* camera = MakeRig();
  EXPECT_EQ(VideoAdsTrigger::OnTriggered().Count(), before + 1);
  VideoAdsTrigger::OnTriggered().Invoke(Type::CinematicIn, nullptr);
  EXPECT_TRUE(camera->isCinematic);
  // Destroyed immediately, so the listener must be gone by the next line; one left behind would be
  // called on a dead camera by the trigger below.
  engine::DestroyImmediate(&camera->GetGameObject());
  EXPECT_EQ(VideoAdsTrigger::OnTriggered().Count(), before);
  VideoAdsTrigger::OnTriggered().Invoke(Type::CinematicOut, nullptr);  // nobody left to call
  Step(5);
  EXPECT_EQ(CameraController::Current(), nullptr);
}
